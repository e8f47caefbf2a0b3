#pragma once
// Where the sound mix goes: nowhere (headless; the mix is still tracked),
// the default playback device, or a loopback device rendering into memory.

namespace rw {

enum class AudioOutput { None, Device, Loopback };

}  // namespace rw
