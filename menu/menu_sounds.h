#pragma once
// The menu's music: a short loop made by code on first use.

namespace rw {
class SoundMixer;
}

namespace menu_sounds {
// Makes the loop if it is not there yet and returns its name.
const char* musicLoop(rw::SoundMixer& m);
}  // namespace menu_sounds
