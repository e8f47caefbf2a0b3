#pragma once
// Whether an animator holds its object out of sight: its current state is
// one of its `hiddenIn` states. The 3D pass and the UI skip such an object
// together with its children (and the UI takes no taps on them).

#include "engine/scene_object.h"
#include "engine/visual/animator.h"
#include "engine/window_math.h"

namespace rw {

inline bool animatedOutOfSight(const SceneObject& o) {
    const Animator* a = o.component<Animator>();
    return a && listsState(a->hiddenIn, a->state);
}

}  // namespace rw
