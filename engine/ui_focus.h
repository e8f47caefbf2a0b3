#pragma once
// Moving the keyboard and gamepad focus between the buttons on screen,
// kept apart from SDL so it can be tested without a display. The arrows,
// the d-pad and the left stick move it to the nearest button that way
// (within a wedge about that direction, straight ahead counting most);
// Tab and Shift+Tab walk the buttons in scene order, round the end.

#include <vector>

#include "engine/window_math.h"

namespace rw {

enum class FocusMove { Up, Down, Left, Right, Next, Previous };

// A button that can take the focus: on screen, interactable, not covered.
struct FocusTarget {
    UiBox box;
    bool preferred = false;  // the scene asks for the focus on it when its screen opens
    bool hud = false;        // a run's own button (pause, camera): never the first focus
};

// Where `move` takes the focus from target `current` (an index into
// `targets`, in scene order). An arrow that finds no button that way
// leaves it where it is; with no current focus any move picks the first
// focus.
int moveFocus(const std::vector<FocusTarget>& targets, int current, FocusMove move);

// The focus a screen opens with: the first preferred target, else the
// first one that is not a run's own button, else the first; -1 when there
// is none.
int firstFocus(const std::vector<FocusTarget>& targets);

}  // namespace rw
