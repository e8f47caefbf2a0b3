#pragma once
// A camera: what the renderer looks through. The one marked main is the
// scene's main camera.

#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class CameraView : public Component {
    RW_COMPONENT(CameraView)
public:
    float fov = 60;  // vertical field of view, degrees
    bool main = false;

    static void declare(ClassBuilder<CameraView>& c) {
        c.field("fov", &CameraView::fov).field("main", &CameraView::main);
    }

protected:
    // Running cameras are known to the engine, so finding the main one does
    // not walk the scene.
    void activated() override;
    void deactivated() override;
};

}  // namespace rw
