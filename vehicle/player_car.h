#pragma once
// The stunt shot, on the player's car root (the object with its rigid
// body). A trigger volume tagged "start_stunt" slows the game to 0.3,
// switches the chase camera off and the rig's FollowCamera on, and from then
// on the rig glides towards one of three viewpoints while facing the car.
// One tagged "End_stunt" brings back normal speed and the chase camera, and
// moves on to the next viewpoint.
//
// The viewpoint advances through the routines toViewpoint1, toViewpoint2 and toViewpoint3,
// 0.65 s of game time each. While the stunt view is on at stage 0, every
// frame starts another toViewpoint1, so many chains run side by side; the first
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
    rw::ObjectRef cameraRig;

private:
    int32_t stage_ = 0;
    bool stuntView_ = false;

public:
    rw::ObjectRef stuntPoint1;
    rw::ObjectRef stuntPoint2;
    rw::ObjectRef stuntPoint3;

    static constexpr float kStuntTimeScale = 0.3f;
    static constexpr double kStageSeconds = 0.65;

    static void declare(rw::ClassBuilder<PlayerCar>& c);

    // Logs "value" and the stage ("value2"); changes nothing.
    void nextViewpoint();

    // Leaves the stunt view at once (a continue puts the car back): the
    // chase camera drives the rig again, FollowCamera is off. The stage and
    // the time scale are left to the caller.
    void endStuntView();

    int32_t stage() const { return stage_; }
    bool stuntView() const { return stuntView_; }

    rw::Routine toViewpoint1();
    rw::Routine toViewpoint2();
    rw::Routine toViewpoint3();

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
