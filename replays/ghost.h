#pragma once
// The ghost: the best run's car, drawn translucent where it was at the
// same run time. It is a copy of that car model's look only (its
// renderables, no body, collider or wheel), so nothing can touch it.

#include <cstdint>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "replays/replay_file.h"

namespace rw {
class Engine;
class SceneObject;
}

namespace replays {

class Ghost {
public:
    static constexpr float kAlpha = 0.4f;
    static constexpr rw::Vec3 kTint{0.7f, 0.9f, 1.0f};

    // Builds the ghost from `model` (the car model the best run drove) to
    // follow `poses`, one every Replay::kPoseEvery physics steps.
    Ghost(rw::Engine& engine, rw::SceneObject& model, std::vector<Pose> poses);
    ~Ghost();
    Ghost(const Ghost&) = delete;
    Ghost& operator=(const Ghost&) = delete;

    // Puts the ghost where the best run was after `runSteps` physics steps.
    void follow(uint64_t runSteps);
    rw::SceneObject* object() const { return root_.get(); }

private:
    rw::ObjectRef root_;
    std::vector<Pose> poses_;
};

}  // namespace replays
