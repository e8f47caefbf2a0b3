/*
 * Hands the visual component types to the class registry, one call per type and nothing else.
 */
#include "engine/visual/register_visuals.h"

#include "engine/class_info.h"
#include "engine/visual/animator.h"
#include "engine/visual/atmosphere.h"
#include "engine/visual/clip_animation.h"
#include "engine/visual/particle_effect.h"
#include "engine/visual/renderable.h"
#include "engine/visual/scale_tween.h"
#include "engine/visual/sound_emitter.h"
#include "engine/visual/spin_speed_input.h"
#include "engine/visual/sprite_view.h"

namespace rw {

void registerVisuals(ClassRegistry& c) {
    // Each type is named in full here, so a further visual component needs its header included
    // above as well as its own line.
    c.add<Animator>();
    c.add<ClipAnimation>();
    c.add<ParticleEffect>();
    c.add<SoundEmitter>();
    c.add<ScaleTween>();
    c.add<SpriteView>();
    c.add<Renderable>();
    c.add<Atmosphere>();
    c.add<SpinSpeedInput>();
}

}  // namespace rw
