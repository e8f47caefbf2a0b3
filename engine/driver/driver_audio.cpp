// The `audio` command: the sound mix as a player would hear it, whether or
// not a device plays it (headless there is none).

#include "engine/audio/sound_mixer.h"
#include "engine/driver/driver_impl.h"
#include "engine/engine.h"

namespace rw {

namespace {
// Registers one query that reads the mixer through a const reference and builds a fresh JSON
// snapshot per call, stepping no frames. Enum values become words here, while "ok" is put in front
// by Impl::ask.
const char* outputName(AudioOutput o) {
    switch (o) {
        case AudioOutput::Device: return "device";
        case AudioOutput::Loopback: return "loopback";
        default: return "none";
    }
}
}  // namespace

void addAudioCommands(Driver::Impl& d) {
    d.commands["audio"] = [](Driver::Impl& d, const CommandLine& c) {
        if (!c.args.empty()) throw DriverError("usage: audio");
        const SoundMixer& m = d.engine.audio();
        Json voices = Json::array();
        for (const VoiceState& v : m.voices()) {
            Json j{{"name", v.clip}, {"bus", busName(v.bus)}, {"gain", num(v.gain)}, {"pitch", num(v.pitch)},
                   {"loop", v.loop}};
            // A voice that is not positional keeps the key with null; Json(nullptr) also gives
            // both branches one type.
            j["position"] = v.positional ? vec(v.position.x, v.position.y, v.position.z) : Json(nullptr);
            j["distance"] = num(v.distance);
            j["heardGain"] = num(v.heardGain);
            j["outlastsMute"] = v.outlastingMute;
            voices.push_back(std::move(j));
        }
        const PlayerVolumes pv = m.playerVolumes();
        const Vec3 l = m.listenerPosition();
        // Top-level fields can be watched by `until`: `until output=none 5 audio` passes no words
        // on to this command and, with no output, holds at the first look, before a frame is
        // stepped.
        return Json{{"output", outputName(m.output())},
                    {"master", num(m.masterGain())},
                    {"effects", num(pv.effects)},
                    {"music", num(pv.music)},
                    {"listener", vec(l.x, l.y, l.z)},
                    {"worldPitch", num(m.worldPitchFactor())},
                    {"voices", std::move(voices)}};
    };
}

}  // namespace rw
