#pragma once
// A small step that the finish zone, the fail triggers and the gameplay
// controller share: opening the dialog animation on the object named "Outer".

#include "engine/handle.h"

namespace rw {
class Engine;
}

namespace objectives {

// Finds the active object named "Outer", stores it in `outerPanel` (empty when
// there is none) and enables its animator.
void openOuterAnimation(rw::Engine& e, rw::ObjectRef& outerPanel);

}  // namespace objectives
