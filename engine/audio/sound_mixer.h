#pragma once
// The sound mix. Clips are mono samples made by code (nothing is read from
// sample files); a voice plays one clip on one of three buses. The mixer
// keeps the whole mix as plain state (what plays, how loud, how high, where)
// and, once per frame, an output follows it: the default playback device,
// a loopback device that renders into memory (tests, recordings), or none
// (headless, or no device at hand: the mix is still tracked, nothing is
// heard).
//
// The buses decide what the scene's sound state touches:
//   - World: sounds placed in the scene. The listener volume scales them
//     (0 silences them) and a slowed time scale lowers their pitch; a frozen
//     world (time scale near 0) is silent.
//   - Interface: taps and jingles. Unaffected by listener volume or time
//     scale, so a cue played at the moment the world is muted is heard.
//   - Music: scaled by the listener volume, not by time.
// A world voice may outlast a mute: one that starts before the listener
// volume falls to 0, or within a moment after (a crash in the step that
// ends a run), plays its own course at its own gain; the frozen world still
// silences it.
// Player volumes: master over everything, effects over World and Interface,
// music over Music. World voices fall off with distance from the listener
// and shift with their speed towards it (Doppler), both done by the output;
// speeds come from how far things moved in a frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio_output.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace rw {

class AlOutput;
class AssetCache;
class Log;

enum class SoundBus { World, Interface, Music };

struct VoiceId {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 never names a voice
    bool operator==(const VoiceId&) const = default;
};

struct VoiceSettings {
    SoundBus bus = SoundBus::World;
    bool loop = false;
    float gain = 1;
    float pitch = 1;
    // World voices stand at `position`; a voice that is not positional
    // sounds at the listener (interface and music always do).
    bool positional = true;
    Vec3 position{};
    // A voice with an owner stops when the owner is gone or stops running
    // (its object deactivated, its scene left).
    AnyCompRef owner;
    // A short world sound the listener volume's fall to 0 does not cut
    // (above). Meant for one-shots: a loop would outlast the mute for good.
    bool outlastsMute = false;
};

// Distance fall-off of world voices: full gain within the reference
// distance, inversely with distance beyond it, no further fall-off past the
// maximum.
constexpr float kSoundReferenceDistance = 8;
constexpr float kSoundMaxDistance = 400;
// What the fall-off leaves of a voice `distance` metres from the listener.
float distanceGain(float distance);
// How long after the listener volume fell to 0 a voice that outlasts the
// mute may still start.
constexpr double kMuteGraceSeconds = 0.375;

// One voice as the mix has it this frame: its own settings and what the
// buses make of them.
struct VoiceState {
    std::string clip;
    SoundBus bus;
    bool loop;
    bool positional;
    Vec3 position;
    float gain;   // the voice's gain times its bus's gain
    float pitch;  // the voice's pitch times the world's time factor
    uint64_t serial;  // counts the voices started, 1 for the first
    float distance;   // metres from the listener; 0 for a voice at the listener
    float heardGain;  // `gain` after the distance fall-off
    bool outlastingMute;  // heard through a mute that began after it started
};

struct PlayerVolumes {
    float master = 1, effects = 1, music = 1;
};

class SoundMixer {
public:
    // Clips made by code are kept in `made` (shared with the engine's other
    // assets), else in a cache of the mixer's own.
    explicit SoundMixer(Log& log, std::shared_ptr<AssetCache> made = nullptr);
    ~SoundMixer();
    SoundMixer(const SoundMixer&) = delete;
    SoundMixer& operator=(const SoundMixer&) = delete;

    // Opens the default playback device; without one the mix runs silently
    // and the log says so once. Returns whether a device opened.
    bool openDevice();
    // A loopback device rendering stereo at `sampleRate`; false when the
    // library lacks it.
    bool openLoopback(int sampleRate = 44100);
    AudioOutput output() const { return output_; }
    // Renders the next `frames` stereo frames of a loopback output,
    // interleaved left, right; empty for the other outputs.
    std::vector<float> render(int frames);
    // A loopback output renders each frame's real time as part of the
    // frame's update, so a mix follows the game as a player would hear it;
    // this takes what was rendered since the last call.
    std::vector<float> takeRendered();
    int outputRate() const;

    // Clips, by name. Samples are mono, -1..1.
    static constexpr int kClipRate = 44100;
    bool hasClip(std::string_view name) const;
    // Where clips made by code are kept across scenes and engines.
    AssetCache& madeClips() { return *made_; }
    void addClip(const std::string& name, std::vector<float> samples, int sampleRate = kClipRate);
    // Makes the clip on first use.
    void ensureClip(const std::string& name, const std::function<std::vector<float>()>& make,
                    int sampleRate = kClipRate);
    // Length in seconds, 0 when unknown.
    float clipSeconds(std::string_view name) const;

    // Voices. Playing an unknown clip gives an empty id.
    VoiceId play(std::string_view clip, const VoiceSettings& s = {});
    bool isPlaying(VoiceId v) const;
    void setGain(VoiceId v, float gain);
    void setPitch(VoiceId v, float pitch);
    void setPosition(VoiceId v, Vec3 p);
    // All three at once: false (and nothing changed) when it is not playing.
    bool adjust(VoiceId v, float gain, float pitch, Vec3 p);
    void stop(VoiceId v);

    void setListener(Vec3 position, Vec3 forward, Vec3 up);
    Vec3 listenerPosition() const { return listenerPos_; }
    void setPlayerVolumes(PlayerVolumes v);
    PlayerVolumes playerVolumes() const { return volumes_; }

    // Once per frame, after the game's steps: the scene's listener volume
    // and time scale, `realDt` seconds of playback; the output follows.
    void update(double realDt, float listenerVolume, float timeScale);

    float masterGain() const { return volumes_.master; }
    float busGain(SoundBus b) const;
    float worldPitchFactor() const;
    // The voices now playing, in the order they started.
    std::vector<VoiceState> voices() const;

private:
    struct Voice;
    struct Clip;

    Voice* find(VoiceId v);
    const Voice* find(VoiceId v) const;
    void release(Voice& v);
    float gainOf(const Voice& v) const;
    // The clip's index in clips_, or clips_.size() when there is none.
    size_t clipIndex(std::string_view name) const;

    Log& log_;
    std::shared_ptr<AssetCache> made_;
    AudioOutput output_ = AudioOutput::None;
    std::unique_ptr<AlOutput> backend_;
    std::vector<std::unique_ptr<Clip>> clips_;
    // Clip names to their index (looked up by name every frame).
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> clipIndex_;
    std::vector<Voice> voices_;
    uint64_t startSeq_ = 0;
    Vec3 listenerPos_{}, listenerFwd_{0, 0, 1}, listenerUp_{0, 1, 0};
    Vec3 listenerWas_{};
    bool listenerKnown_ = false;
    PlayerVolumes volumes_;
    float listenerVolume_ = 1;
    float timeScale_ = 1;
    double mutedFor_ = 0;  // seconds the listener volume has been 0
    std::vector<float> rendered_;
    double renderDebt_ = 0;  // frames owed to the loopback output
};

const char* busName(SoundBus b);

}  // namespace rw
