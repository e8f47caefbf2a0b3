// PlayGame::layOutLevel: lays out the current level when the driving
// scene starts. All fifteen levels are in the scene under roots of their
// own; the layout activates the current one, moves the single end point to
// where that level ends and, for the two levels that go deepest, lowers the
// boundary below the tracks. The car is not moved: every level starts where
// the scene puts the car. The end poses are a fixed table here, not data.

#include <array>
#include <optional>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "gameplay/level_layout.h"
#include "gameplay/play_game.h"
#include "progress/progress_keys.h"

namespace {

struct EndPose {
    rw::Vec3 position;
    float yaw;                              // degrees about world up
    std::optional<rw::Vec3> boundary;       // where the boundary goes, if it moves
};

// Levels 1..14; level 0 ends on the authored marker endPoses[0]. Level 9
// shares level 5's end pose.
const std::array<EndPose, PlayGame::kLevelCount - 1> kEndPoses = {{
    {{1165.0f, -31.0f, 28.6f}, 180, {}},     // 1
    {{925.0f, -5.5f, 33.0f}, 180, {}},       // 2
    {{3209.0f, 60.0f, 120.0f}, 180, {}},     // 3
    {{3024.2f, -2.3f, 283.8f}, 180, {}},     // 4
    {{2283.0f, -2.3f, -631.0f}, 270, {}},    // 5
    {{2551.0f, 152.0f, -19.0f}, 180, {}},    // 6
    {{2861.0f, -25.0f, -5.0f}, 180, {}},     // 7
    {{2865.0f, -50.0f, 34.7f}, 180, {}},     // 8
    {{2283.0f, -2.3f, -631.0f}, 270, {}},    // 9
    {{2944.0f, -213.0f, 202.5f}, 180, {}},   // 10
    {{2641.0f, 101.0f, -86.0f}, 180, {}},    // 11
    {{2304.0f, -380.0f, 103.0f}, 180, rw::Vec3{0, -400, 0}},  // 12
    {{2407.0f, -28.0f, -653.3f}, 270, {}},   // 13
    {{4782.0f, -339.0f, 181.0f}, 180, rw::Vec3{0, -350, 0}},  // 14
}};

}  // namespace

namespace gameplay {

std::optional<LevelEnd> levelEnd(int32_t level) {
    if (level < 1 || level >= PlayGame::kLevelCount) return std::nullopt;
    const EndPose& pose = kEndPoses[size_t(level - 1)];
    return LevelEnd{pose.position, pose.yaw};
}

}  // namespace gameplay

void PlayGame::layOutLevel() {
    const int32_t n = engine().prefs().getInt(progress::kLevelNumber);
    // 15 is stored once the last level is done; it and anything else
    // outside the table leave the scene as authored.
    if (n < 0 || n >= kLevelCount) return;

    if (size_t(n) < levels.size())
        if (rw::SceneObject* root = levels[size_t(n)].get()) root->setActive(true);

    rw::SceneObject* end = endPoint.get();
    if (n == 0) {
        rw::SceneObject* marker = endPoses.empty() ? nullptr : endPoses[0].get();
        if (end && marker) {
            end->transform().setPosition(marker->transform().position());
            end->transform().setRotation(marker->transform().rotation());
        }
        return;
    }
    const EndPose& pose = kEndPoses[size_t(n - 1)];
    if (end) {
        end->transform().setPosition(pose.position);
        end->transform().setRotation(rw::Quat::euler({0, pose.yaw, 0}));
    }
    if (pose.boundary)
        if (rw::SceneObject* b = levelBoundary.get()) b->transform().setPosition(*pose.boundary);
}
