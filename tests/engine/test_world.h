/*
 * Gives a test an engine with an in-memory store, replaces its scene with one written as inline
 * JSON, and steps frames by hand at a fixed time step.
 */
#pragma once
// A bare engine with the probe components, for engine tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"
#include "tests/engine/probe_components.h"

struct TestWorld {
    std::unique_ptr<rw::Engine> engine;

    explicit TestWorld(std::string assets = std::string(RW_TEST_FIXTURES) + "/engine") {
        rw::EngineOptions o;
        o.inMemoryStore = true;
        o.assetsDir = std::move(assets);
        engine = std::make_unique<rw::Engine>(o, probeClasses());
        // Cleared after the engine is built, so a test starts with an empty journal.
        journal().clear();
    }

    rw::Scene& scene() { return engine->scene(); }

    // Stages inline JSON and makes it the scene; "" or the refusal.
    std::string load(const std::string& json) {
        rw::StagedScene s = rw::stageSceneText(scene(), probeClasses(), json, "inline.json");
        // A refused text returns before the old scene is touched, so a failed load leaves the
        // current one running.
        if (!s.error.empty()) return s.error;
        scene().leave();
        engine->routines().dropOrphans();
        scene().bringToLife(s.roots);
        return {};
    }

    void step(int n = 1, double dt = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine->runFrame(dt);
    }

    rw::SceneObject* at(const std::string& path) { return scene().findPath(path); }
    template <class T>
    T* comp(const std::string& path) {
        // A wrong path gives null here instead of a crash.
        auto* o = at(path);
        return o ? o->component<T>() : nullptr;
    }
};
