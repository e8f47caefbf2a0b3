#pragma once
// Sits on the driving scene's camera rig next to the chase camera. It only
// keeps track of the player's car (the first object tagged "Player"); it
// never moves, turns or zooms the camera. PlayerCar switches it on for the
// stunt view and off again.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

class FollowCamera : public rw::Component {
    RW_COMPONENT(FollowCamera)
public:
    static void declare(rw::ClassBuilder<FollowCamera>& c);

    rw::SceneObject* currentTarget() const { return target.get(); }

protected:
    void lateStep() override;

private:
    rw::ObjectRef target;  // empty once the car it names is destroyed
};
