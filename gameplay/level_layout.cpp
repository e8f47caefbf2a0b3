// PlayGame::layOutLevel: lays out the current level when the driving
// scene starts. All fifteen levels are in the scene under roots of their
// own; the layout activates the current one, moves the single end point to
// where that level ends and, for the two levels that go deepest, lowers the
// boundary below the tracks. The car is not moved: every level starts where
// the scene puts the car. The end poses are a fixed table compiled in
// (facts::kEndPoses, which the build writes from assets/game_facts.json);
// nothing is read at run time.

#include <optional>

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "gameplay/level_layout.h"
#include "gameplay/play_game.h"
#include "progress/game_facts.h"
#include "progress/progress_keys.h"

namespace {

// facts::kEndPoses holds levels 1..14; level 0 ends on the authored
// marker endPoses[0]. Level 9 shares level 5's end pose.
rw::Vec3 vec(const facts::Point& p) { return {p.x, p.y, p.z}; }

}  // namespace

namespace gameplay {

std::optional<LevelEnd> levelEnd(int32_t level) {
    if (level < 1 || level >= PlayGame::kLevelCount) return std::nullopt;
    const facts::EndPose& pose = facts::kEndPoses[size_t(level - 1)];
    return LevelEnd{vec(pose.position), pose.yaw};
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
    const facts::EndPose& pose = facts::kEndPoses[size_t(n - 1)];
    if (end) {
        end->transform().setPosition(vec(pose.position));
        end->transform().setRotation(rw::Quat::euler({0, pose.yaw, 0}));
    }
    if (pose.boundary)
        if (rw::SceneObject* b = levelBoundary.get()) b->transform().setPosition(vec(*pose.boundary));
}
