#pragma once
// Where a widget sits on screen: a rectangle in fractions of the screen,
// from the top-left corner, relative to the parent's rectangle if it has one.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class UiRect : public Component {
    RW_COMPONENT(UiRect)
public:
    Vec3 position{0, 0, 0};  // x, y of the top-left corner (z unused)
    Vec3 size{1, 1, 0};      // width, height (z unused)

    static void declare(ClassBuilder<UiRect>& c) {
        c.field("position", &UiRect::position).field("size", &UiRect::size);
    }
};

}  // namespace rw
