#pragma once
// A sound source on an object: plays its clip from the start at the
// object's place, or stops it. It plays on the world bus and follows the
// object; it falls silent when its object is deactivated or destroyed.

#include <cstdint>
#include <string>

#include "engine/audio/sound_mixer.h"
#include "engine/class_info.h"
#include "engine/component.h"

namespace rw {

class SoundEmitter : public Component {
    RW_COMPONENT(SoundEmitter)
public:
    std::string clip;
    bool playing = false;  // asked to play and not stopped (a one-shot: until it ends)
    bool loop = true;
    float volume = 1;

    void playFromStart();
    void stop();
    int plays() const { return plays_; }

    static void declare(ClassBuilder<SoundEmitter>& c) {
        c.field("clip", &SoundEmitter::clip)
            .field("playing", &SoundEmitter::playing)
            .field("loop", &SoundEmitter::loop)
            .field("volume", &SoundEmitter::volume)
            .op("playFromStart", &SoundEmitter::playFromStart)
            .op("stop", &SoundEmitter::stop);
    }

protected:
    void lateStep() override;
    void deactivated() override;

private:
    VoiceId voice_;
    int plays_ = 0;
};

}  // namespace rw
