/*
 * Turns each wheel whose reference still resolves by `speed` degrees a frame, not scaled by frame
 * time.
 */
#include "engine/visual/spin_speed_input.h"

#include "engine/scene_object.h"

namespace rw {

void SpinSpeedInput::frameStep() {
    for (auto& w : wheels)
        if (SceneObject* o = w.get()) o->transform().rotateLocal({speed, 0, 0});
}

}  // namespace rw
