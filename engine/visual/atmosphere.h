#pragma once
// The air of a place: the colour the distance fades into and how thick the
// haze is, laid over the sky's own look. A level's root carries one for its
// theme (warm haze over sand, blue over snow and water); weather carries
// another (falling snow brings a grey, close fog). Every running one counts,
// in scene order; without any the sky's own fog holds.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class Atmosphere : public Component {
    RW_COMPONENT(Atmosphere)
public:
    Vec3 fogColor{0.8f, 0.84f, 0.9f};
    float tint = 0.5f;     // 0: the sky's own horizon, 1: fogColor
    float density = 1;     // times the sky's fog per metre
    Vec3 groundLight{0.32f, 0.30f, 0.28f};  // the light bounced up from the ground
    float sunDisc = 1;     // times the sun's disc (0 hides it)
    float clouds = 0;      // the sky at least this cloudy (0 clear .. 1 covered)

    static void declare(ClassBuilder<Atmosphere>& c) {
        c.field("fogColor", &Atmosphere::fogColor)
            .field("tint", &Atmosphere::tint)
            .field("density", &Atmosphere::density)
            .field("groundLight", &Atmosphere::groundLight)
            .field("sunDisc", &Atmosphere::sunDisc)
            .field("clouds", &Atmosphere::clouds);
    }
};

}  // namespace rw
