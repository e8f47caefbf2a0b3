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

// In a free drive (progress/game_mode.h), hands a fail contact to the reset
// controller's catch and answers true: the run does not fail. False in the
// other modes, and when there is no reset point to go back to.
bool freeDriveCatches(rw::Engine& e);

}  // namespace objectives
