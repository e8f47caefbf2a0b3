#pragma once
// The stunt shot, on the player's car root (the object with its rigid
// body). A trigger volume tagged "start_stunt" slows the game to 0.3,
// switches the chase camera off and the rig's FollowCamera on, and from then
// on the rig glides towards one of three viewpoints while facing the car.
// One tagged "End_stunt" brings back normal speed and the chase camera, and
// moves on to the next viewpoint.
//
// The viewpoint advances through the routines Onesec, Onesec1 and Onesec2,
// 0.65 s of game time each. While the stunt view is on at stage 0, every
// frame starts another Onesec, so many chains run side by side; the first
// to finish sets the stage and the others only set it again. They are not
// stopped when the stunt view ends and bring the stage back to 0 by
// themselves.

#include <cstdint>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class PlayerCar : public rw::Component {
    RW_COMPONENT(PlayerCar)
public:
    rw::ObjectRef Player_Car_Camera;

private:
    int32_t switcher = 0;
    bool checker = false;

public:
    rw::ObjectRef stunt_point_One;
    rw::ObjectRef Stunt_Point_Two;
    rw::ObjectRef Stunt_Point_Three;

    static constexpr float kStuntTimeScale = 0.3f;
    static constexpr double kStageSeconds = 0.65;

    static void declare(rw::ClassBuilder<PlayerCar>& c);

    // Logs "value" and the stage ("value2"); changes nothing.
    void changeCameraPosition();

    // Leaves the stunt view at once (a continue puts the car back): the
    // chase camera drives the rig again, FollowCamera is off. The stage and
    // the time scale are left to the caller.
    void endStuntView();

    int32_t stage() const { return switcher; }
    bool stuntView() const { return checker; }

    rw::Routine Onesec();
    rw::Routine Onesec1();
    rw::Routine Onesec2();

protected:
    void beforeFirstFrame() override;
    void frameStep() override;
    void triggerEntered(const rw::TriggerContact& c) override;

private:
    bool switchCameras(bool stunt);
    rw::SceneObject* viewpoint() const;
    void pullListener();

    float listenerPull_ = 0;  // how far the sound's listener is drawn to the car
};
