#pragma once
// The chase camera: on the camera rig, it keeps the rig behind the car at a
// follow distance and a height, looking at the car, easing towards that
// place so the view stays smooth. It follows `target` when set, else the
// first running vehicle controller's car. Disabled, it leaves the rig where
// it is. It moves in the late step, after the car has moved, in scaled game
// time (at time scale 0 it holds still).

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace rw {

class ChaseCamera : public Component {
    RW_COMPONENT(ChaseCamera)
public:
    float distance = 8;      // behind the car
    float height = 3;        // above the car
    float lookHeight = 1;    // the point looked at, above the car's origin
    float followRate = 5;    // easing towards the place behind, per second
    ObjectRef target;

    static void declare(ClassBuilder<ChaseCamera>& c);

    SceneObject* currentTarget() const;
    // Puts the rig at its place behind the target at once.
    void snap();

protected:
    void lateStep() override;

private:
    bool placeFor(SceneObject& car, Vec3& pos, Vec3& look);
    mutable ObjectRef found_;  // the car last found, while its controller runs
    Vec3 heading_{0, 0, 1};
    bool placed_ = false;
};

}  // namespace rw
