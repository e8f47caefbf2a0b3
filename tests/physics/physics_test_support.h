#pragma once
// Shared by the physics tests: fixture scenes from tests/fixtures, and a
// recorder of the trigger events a component hears.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

inline std::string fixtureText(const std::string& name) {
    std::ifstream in(std::string(RW_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Replaces every "{{KEY}}" in the text.
inline std::string fill(std::string text, const std::vector<std::pair<std::string, std::string>>& subs) {
    for (auto& [k, v] : subs) {
        std::string key = "{{" + k + "}}";
        for (size_t p = text.find(key); p != std::string::npos; p = text.find(key, p + v.size()))
            text.replace(p, key.size(), v);
    }
    return text;
}

// Records the trigger events its object hears as "enter <other path>" or
// "leave <other path>", with the object's path in front, into one journal.
struct TriggerJournal {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
};

class TriggerRecorder : public rw::Component {
    RW_COMPONENT(TriggerRecorder)
public:
    static void declare(rw::ClassBuilder<TriggerRecorder>&) {}
    std::function<void(const rw::TriggerContact&)> onEnter;

protected:
    void triggerEntered(const rw::TriggerContact& c) override {
        TriggerJournal::lines().push_back(object().path() + " enter " + (c.other ? c.other->path() : "?"));
        if (onEnter) onEnter(c);
    }
    void triggerLeft(const rw::TriggerContact& c) override {
        TriggerJournal::lines().push_back(object().path() + " leave " + (c.other ? c.other->path() : "?"));
    }
};

inline TriggerRecorder& listen(GameHarness& h, const std::string& path) {
    rw::SceneObject* o = h.path(path);
    EXPECT_NE(o, nullptr) << path;
    return o->add(std::make_unique<TriggerRecorder>());
}
