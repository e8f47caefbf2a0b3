#pragma once
// A sprite drawn at its object's position in the world; drawn while enabled.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class SpriteView : public Component {
    RW_COMPONENT(SpriteView)
public:
    std::string sprite;
    Vec3 color{1, 1, 1};
    float size = 1;

    static void declare(ClassBuilder<SpriteView>& c) {
        c.field("sprite", &SpriteView::sprite).field("color", &SpriteView::color).field("size", &SpriteView::size);
    }
};

}  // namespace rw
