/*
 * Fills a class registry with the engine's own widgets and visuals, so that scene files and the
 * driver can create or address them by name. Physics classes come last, through a function of
 * their own layer.
 */
#include "engine/builtin_components.h"

#include "engine/class_info.h"
#include "engine/visual/animator.h"
#include "engine/visual/atmosphere.h"
#include "engine/visual/camera_view.h"
#include "engine/visual/clip_animation.h"
#include "engine/visual/particle_effect.h"
#include "engine/visual/renderable.h"
#include "engine/visual/scale_tween.h"
#include "engine/visual/sound_emitter.h"
#include "engine/visual/spin_speed_input.h"
#include "engine/visual/sprite_view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/image.h"
#include "engine/widgets/settings_opener.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "engine/widgets/ui_rect.h"

namespace rw {

// A new engine component needs a line here. Add each class once: insert() asserts on a repeated
// name.
void registerEngineComponents(ClassRegistry& c) {
    c.add<Button>();
    c.add<Slider>();
    c.add<Text>();
    c.add<Image>();
    c.add<UiRect>();
    c.add<SettingsOpener>();
    c.add<CameraView>();
    c.add<Animator>();
    c.add<ClipAnimation>();
    c.add<ParticleEffect>();
    c.add<SoundEmitter>();
    c.add<ScaleTween>();
    c.add<SpriteView>();
    c.add<Renderable>();
    c.add<Atmosphere>();
    c.add<SpinSpeedInput>();
    registerPhysicsComponents(c);
}

}  // namespace rw
