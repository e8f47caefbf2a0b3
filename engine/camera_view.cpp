/*
 * Tells the engine when a camera starts and stops running.
 */
#include "engine/camera_view.h"

#include "engine/engine.h"

namespace rw {

void CameraView::activated() { engine().cameraStarted(*this); }
void CameraView::deactivated() { engine().cameraStopped(*this); }

}  // namespace rw
