#pragma once
// The cues of a run's outcome, made by code on first use: each function
// makes its clip in the mixer if it is not there yet and returns its name.
// They play on the interface bus: the world is muted at the very moment a
// run fails, and these are how the player hears that it did.

namespace rw {
class SoundMixer;
}

namespace objective_sounds {
const char* spikeBlast(rw::SoundMixer& m);
const char* failSting(rw::SoundMixer& m);
const char* finishFanfare(rw::SoundMixer& m);
const char* coinChime(rw::SoundMixer& m);
// Makes every cue (at the scene's start, not at the moment it plays).
void prepare(rw::SoundMixer& m);
// Plays a cue at the listener on the interface bus, with `pitch`.
void playCue(rw::SoundMixer& m, const char* clip, float pitch = 1);
}  // namespace objective_sounds
