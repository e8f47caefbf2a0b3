/*
 * Holds a widget's string, font size and colour as plain fields registered by name, with no
 * behaviour of its own.
 */
#pragma once
// A text widget.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class Text : public Component {
    RW_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 24;
    Vec3 color{1, 1, 1};

    static void declare(ClassBuilder<Text>& c) {
        c.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
    }
};

}  // namespace rw
