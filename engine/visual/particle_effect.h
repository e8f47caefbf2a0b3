#pragma once
// A particle effect: played on demand, emitting while its emission is on.
// Its kind says how it is drawn: "snow" falls around the camera, "exhaust"
// is a flame blown backwards, "sparks", "smoke", "dust", "confetti"; any
// other kind (or "") is a soft puff rising from the object. An effect
// `atDrivenCar` is drawn at the rear of the car being driven wherever its
// own object sits, full while that car's nitro burns and low otherwise.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class ParticleEffect : public Component {
    RW_COMPONENT(ParticleEffect)
public:
    bool playing = false;
    bool emitting = true;
    Vec3 color{1, 0.8f, 0.2f};
    std::string kind;
    bool atDrivenCar = false;

    void play() { playing = true; ++plays_; }
    void stop() { playing = false; }
    void setEmission(bool on) { emitting = on; }
    int plays() const { return plays_; }

    static void declare(ClassBuilder<ParticleEffect>& c) {
        c.field("playing", &ParticleEffect::playing)
            .field("emitting", &ParticleEffect::emitting)
            .field("color", &ParticleEffect::color)
            .field("kind", &ParticleEffect::kind)
            .field("atDrivenCar", &ParticleEffect::atDrivenCar)
            .op("play", &ParticleEffect::play)
            .op("stop", &ParticleEffect::stop);
    }

private:
    int plays_ = 0;
};

}  // namespace rw
