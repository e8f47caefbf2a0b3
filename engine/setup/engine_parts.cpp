#include "engine/setup/engine_parts.h"

#include "engine/ads_sdk/register_ad_networks.h"
#include "engine/audio/register_audio.h"
#include "engine/camera_view.h"
#include "engine/class_info.h"
#include "engine/physics/register_physics.h"
#include "engine/visual/register_visuals.h"
#include "engine/widgets/register_widgets.h"

namespace rw {

// The parts in the order the frame has always made them: the physics
// world, the ad networks, the sound mix.
void registerEngineParts(ClassRegistry& c) {
    c.add<CameraView>();
    registerWidgets(c);
    registerVisuals(c);
    registerPhysics(c);
    registerAdNetworks(c);
    registerAudio(c);
}

}  // namespace rw
