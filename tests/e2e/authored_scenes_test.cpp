// Every authored scene loads with the real component classes, and every
// object name is usable as one word of a driver REF.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "tests/support/game_harness.h"

TEST(AuthoredScenes, LoadAndHaveDriverFriendlyNames) {
    int scenes = 0;
    for (auto& e : std::filesystem::directory_iterator(std::string(RW_ASSETS_DIR) + "/scenes")) {
        if (e.path().extension() != ".json") continue;
        ++scenes;
        std::string name = e.path().stem().string();
        GameHarness h;
        std::string err = h.engine().loadSceneNow(name);
        ASSERT_EQ(err, "") << name;
        h.scene().forEachInOrder([&](rw::SceneObject& o) {
            EXPECT_EQ(o.name().find_first_of(" .:/[]"), std::string::npos)
                << name << ": object " << o.path() << " has a name a driver REF cannot spell";
        });
        h.step(3);  // and runs its first frames without trouble
        EXPECT_EQ(h.engine().takeLoadError(), "");
    }
    EXPECT_GE(scenes, 2);
}
