#pragma once
// The view of a failed run: sits on the driving camera rig, after the chase
// camera. While the fail panel is up it places the rig above and beside the
// player's car, looking down at it, turned so the car sits in the left part
// of the screen, clear of the panel on the right. It keeps the side the
// camera looked from when the panel opened; when a wall, the road above or
// the ground is in the way, it tries the other sides and then steeper
// views, and takes the first clear one. Until the panel opens, and once it
// has closed, it leaves the rig to the other cameras.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

class WreckView : public rw::Component {
    RW_COMPONENT(WreckView)
public:
    rw::ObjectRef failPanel;
    float distance = 9;     // metres from the car's centre
    float elevation = 35;   // degrees above the car's horizon
    float turn = 24;        // degrees the view is turned right of the car

    static void declare(rw::ClassBuilder<WreckView>& c);

protected:
    void lateStep() override;

private:
    // The first clear direction from the car towards the camera.
    rw::Vec3 chooseSide(rw::SceneObject& car, rw::Vec3 centre);
    bool clear(rw::SceneObject& car, rw::Vec3 centre, rw::Vec3 eye);

    bool placed_ = false;
    rw::Vec3 side_{};  // unit vector, car to camera
};
