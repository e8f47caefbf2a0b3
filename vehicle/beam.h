#pragma once
// A beam that flickers on, holds, goes off and waits, over and over. The
// cycle is driven by `counter` alone (seconds): off until 1.9, a thin flash
// with the sound until 2.0, off until 2.1, width 0.7 until 2.2, off until
// 2.3, full width until `beamDuration` + 2.4, then off and back to
// 2 - `pauseDelay`. The texture of the child named "Beam" scrolls while the
// counter is above 2. A negative `beamDuration` keeps the beam on at full
// width, scrolling, without the sound.
//
// `toggleParticles` takes a flag; operations that buttons and the driver
// call take no argument or an integer, so it is a plain method.

#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/visual/particle_effect.h"

class Beam : public rw::Component {
    RW_COMPONENT(Beam)
private:
    float counter = 2;
    rw::Vec3 scaleBuffer{};
    rw::ObjectRef beam;

public:
    float startDelay = 0;
    float pauseDelay = 2;
    float beamDuration = 3;
    float animationSpeed = 2;
    float xMultiplier = 0;
    float yMultiplier = 1;
    std::vector<rw::CompRef<rw::ParticleEffect>> particles;

    static void declare(rw::ClassBuilder<Beam>& c);

    // Emission of every present particle system on or off.
    void toggleParticles(bool emit);
    // Scrolls the beam's texture by this frame's share.
    void scrollMaterial();

    float clock() const { return counter; }
    rw::SceneObject* beamObject() const { return beam.get(); }

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    void showWidth(float w);
    void hide();
};
