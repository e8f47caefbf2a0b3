#pragma once
// On the player's car (the object with its rigid body): reacts to spikes,
// trigger volumes tagged "Sspikes". A hit shows the explosion, throws the
// car backwards and upwards along the world's axes whatever its heading,
// stops and hides the spikes, hides the driving controls, shows the fail
// text and mutes the sound; five seconds of game time later the fail panel
// opens and the game is slowed almost to a stop. No ad placement here, and
// the "Outer" dialog animation only when "EnableDelayForbuttonsOnDialogs"
// holds 1. The camera keeps following the car.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/routine.h"

class PlayerHazardSensor : public rw::Component {
    RW_COMPONENT(PlayerHazardSensor)
public:
    rw::ObjectRef failPanel;
    rw::ObjectRef failText;
    rw::ObjectRef rescuePanel;
    rw::ObjectRef blast;
    rw::ObjectRef outerPanel;

    // World-space force of a spike hit, applied over one physics step.
    static constexpr rw::Vec3 kSpikeForce{0, 10000, -1000000};

    static void declare(rw::ClassBuilder<PlayerHazardSensor>& c);

protected:
    void triggerEntered(const rw::TriggerContact& c) override;

private:
    rw::Routine showFail();
};
