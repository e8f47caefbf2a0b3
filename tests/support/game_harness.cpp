/*
 * Wraps one headless engine per harness and drives it synchronously: a scene goes in through load
 * or loadJson, frames pass only when step or advance is called, and the lookups then read the live
 * scene. The class registry and the asset cache are shared by all harnesses in the process, while
 * the engine and the log cursor belong to each one.
 */
#include "tests/support/game_harness.h"

#include <gtest/gtest.h>

#include "app/register_game.h"
#include "engine/asset_cache.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/widgets/button.h"

rw::ClassRegistry& GameHarness::classes() {
    // Never deleted, so references handed out stay valid until the process ends.
    static rw::ClassRegistry* reg = [] {
        auto* r = new rw::ClassRegistry;
        registerAllComponents(*r);
        return r;
    }();
    return *reg;
}

GameHarness::GameHarness(HarnessOptions o) {
    rw::EngineOptions e;
    e.assetsDir = o.assetsDir;
    e.platform = o.platform;
    e.online = o.online;
    e.seed = o.seed;
    e.headless = true;
    e.dataDir = o.dataDir;
    // An empty dataDir picks the in-memory store.
    e.inMemoryStore = o.dataDir.empty();
    if (o.loopbackAudio) e.audio = rw::AudioOutput::Loopback;
    // One cache for every harness of the test program: meshes and clips are
    // made once, as they would be for the scenes of one game.
    static const std::shared_ptr<rw::AssetCache> shared = std::make_shared<rw::AssetCache>();
    e.assets = shared;
    engine_ = std::make_unique<rw::Engine>(e, classes());
}

GameHarness::~GameHarness() = default;

rw::Scene& GameHarness::scene() { return engine_->scene(); }

void GameHarness::load(const std::string& name) {
    std::string err = engine_->loadSceneNow(name);
    // A failed ASSERT returns from this function only; the calling test carries on.
    ASSERT_EQ(err, "") << "loading scene " << name;
}

std::string GameHarness::loadJson(std::string_view json, const std::string& source) {
    rw::StagedScene s = rw::stageSceneText(scene(), classes(), json, source);
    // A refused scene returns here, before the running one is left.
    if (!s.error.empty()) return s.error;
    scene().leave();
    engine_->routines().dropOrphans();
    scene().bringToLife(s.roots);
    return {};
}

void GameHarness::step(int frames, double dt) {
    for (int i = 0; i < frames; ++i) engine_->runFrame(dt);
}

void GameHarness::advance(double seconds, double dt) {
    // Rounds to the nearest frame, so 7.45 s at 0.01 gives 745 even if the quotient falls just
    // short.
    int frames = int(seconds / dt + 0.5);
    step(frames, dt);
}

rw::SceneObject* GameHarness::path(std::string_view p) { return scene().findPath(p); }

bool GameHarness::press(std::string_view buttonPath) {
    auto* b = at<rw::Button>(buttonPath);
    // False for a missing button as well as for a refused press.
    return b && b->press();
}

std::vector<std::string> GameHarness::takeLog() {
    auto lines = engine_->log().since(logCursor_);
    logCursor_ = engine_->log().end();
    return lines;
}
