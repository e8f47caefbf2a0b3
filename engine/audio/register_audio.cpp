#include "engine/audio/register_audio.h"

#include "engine/audio/sound_mixer.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/engine_service.h"
#include "engine/player_config.h"

namespace rw {

namespace {

// Opens the output the engine's options ask for; at the end of each frame
// the mix follows the listener, the listener volume, the time scale and the
// player's volumes.
class AudioPart : public EngineService {
public:
    explicit AudioPart(Engine& e) : engine_(e), mixer_(e.log(), e.options().assets) {
        e.attach(mixer_);
        if (e.options().audio == AudioOutput::Device)
            mixer_.openDevice();
        else if (e.options().audio == AudioOutput::Loopback)
            mixer_.openLoopback();
    }

    void frameEnded(double realDt) override {
        Vec3 at, forward, up;
        if (engine_.listenerPose(at, forward, up)) mixer_.setListener(at, forward, up);
        const PlayerSettings& s = engine_.config().settings();
        mixer_.setPlayerVolumes({s.masterVolume, s.effectsVolume, s.musicVolume});
        mixer_.update(realDt, engine_.listenerVolume(), engine_.clock().timeScale());
    }

private:
    Engine& engine_;
    SoundMixer mixer_;
};

}  // namespace

void registerAudio(ClassRegistry& c) {
    c.provide([](Engine& e) { return std::make_unique<AudioPart>(e); });
}

}  // namespace rw
