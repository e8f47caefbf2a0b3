#pragma once
// An image widget: a sprite or a flat colour in the object's UI rectangle.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class Image : public Component {
    RW_COMPONENT(Image)
public:
    std::string sprite;
    Vec3 color{1, 1, 1};
    float alpha = 1;

    static void declare(ClassBuilder<Image>& c) {
        c.field("sprite", &Image::sprite).field("color", &Image::color).field("alpha", &Image::alpha);
    }
};

}  // namespace rw
