#pragma once
// A text that code adds to an authored panel (the level pages' best times,
// the completion panel's new best, the replay's label): a child object with
// a UI rectangle (fractions of the panel) and a text. One of the same name
// already there is replaced.

#include <string>

#include "engine/math.h"

namespace rw {
class Engine;
class SceneObject;
class Text;
}

namespace replays {

rw::Text* addPanelText(rw::Engine& engine, rw::SceneObject& panel, const std::string& name, rw::Vec3 pos,
                       rw::Vec3 size, float fontSize, rw::Vec3 color);

}  // namespace replays
