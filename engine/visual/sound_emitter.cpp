/*
 * Drives one mixer voice, held in voice_: playing replaces it, the late step moves it with the
 * object and applies volume changes, and stopping or deactivating clears it.
 */
#include "engine/visual/sound_emitter.h"

#include "engine/engine.h"
#include "engine/transform.h"

namespace rw {

void SoundEmitter::playFromStart() {
    SoundMixer& mix = engine().audio();
    // Stopping the previous voice first keeps a replay from overlapping itself, since voice_ can
    // track only one.
    mix.stop(voice_);
    voice_ = mix.play(clip, {.loop = loop, .gain = volume, .position = transform().position(), .owner = ref()});
    playing = true;
    ++plays_;
}

void SoundEmitter::stop() {
    engine().audio().stop(voice_);
    voice_ = {};
    playing = false;
}

void SoundEmitter::lateStep() {
    SoundMixer& mix = engine().audio();
    if (!mix.isPlaying(voice_)) {
        // A one-shot that has ended clears its flag here; a looping emitter stays marked as
        // playing even without a live voice.
        if (!loop) playing = false;
        return;
    }
    mix.setPosition(voice_, transform().position());
    mix.setGain(voice_, volume);
}

void SoundEmitter::deactivated() {
    // The mixer drops a voice whose owner stops running; say so here too.
    engine().audio().stop(voice_);
    voice_ = {};
}

}  // namespace rw
