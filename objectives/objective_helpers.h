#pragma once
// Small steps that the finish zone, the fail triggers, the reset and the
// gameplay controller share: crediting coins, and opening the dialog
// animation on the object named "Outer".

#include <cstdint>

#include "engine/handle.h"

namespace rw {
class Engine;
class PreferenceStore;
}

namespace objectives {

// Reads "cashin", adds `amount` and writes it back at once. The balance
// stops at the 32-bit limits instead of wrapping, so a huge stored balance
// never turns negative. Returns the new balance.
int32_t creditCoins(rw::PreferenceStore& prefs, int32_t amount);

// Adds two counters without wrapping past the 32-bit limits.
int32_t addClamped(int32_t a, int32_t b);

// Finds the active object named "Outer", stores it in `outerr` (empty when
// there is none) and enables its animator.
void openOuterAnimation(rw::Engine& e, rw::ObjectRef& outerr);

}  // namespace objectives
