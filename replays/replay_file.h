#pragma once
// A recorded run: what the game was when the driving scene came to life
// (seed, the generator's and the clock's state, the stored progress), and
// what the player did from then until the run ended (the taps, the game's
// actions as the player's devices held them, and the active car's input
// at each point where its controller takes it in, both by name),
// plus the car's pose along the run for the ghost and for checking a
// replay, and the run's figures at its end.
//
// On disk: one text line "RWREPLAY <format> <crc32> <length>" and then the
// body, a JSON object of `length` bytes whose CRC-32 is `crc32`. A file
// that is cut short, changed or of another format or game version is
// refused with a message that says so.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/clock.h"

namespace replays {

// The active car's input at an input point, where it changed: one value
// per name of Replay::inputNames, in that order (a button reads 0 or 1).
struct InputSample {
    uint64_t point = 0;  // index of the input point, counted from the scene's start
    std::vector<float> values;
    bool operator==(const InputSample&) const = default;
};

// An action of the game's, as the player's devices held it from `frame`
// on, until its next change (a press counts in that frame only).
struct ActionChange {
    uint64_t frame = 0;  // counted from the scene's start
    std::string action;  // the game's name for it ("nitro")
    bool held = false;
    float axis = 0;  // 0 .. 1
    bool pressed = false;
};

struct Press {
    uint64_t frame = 0;  // before this frame, counted from the scene's start
    std::string path;    // the button's object
};

// The real seconds of frames from `frame` on, until the next change.
struct FrameTime {
    uint64_t frame = 0;
    double seconds = 0;
};

struct Pose {
    float x = 0, y = 0, z = 0;
    float qx = 0, qy = 0, qz = 0, qw = 1;
    bool operator==(const Pose&) const = default;
};

struct Replay {
    static constexpr int kFormat = 2;
    // The car's pose is kept every this many physics steps of the run.
    static constexpr int kPoseEvery = 5;
    // Longer than any run a player drives (three hours of frames); a file
    // that says more is damaged, not a run to sit through.
    static constexpr uint64_t kMaxFrames = uint64_t(3) * 3600 * 60;
    // The same three hours as game time: the recorded frames' real seconds
    // at the clock's starting time scale (slow motion only lowers it).
    static constexpr double kMaxGameSeconds = 3 * 3600;
    // More stored values, taps or input changes than a run can make.
    static constexpr size_t kMaxPrefs = 256;
    static constexpr size_t kMaxPresses = 100'000;
    static constexpr size_t kMaxInputs = 4 * kMaxFrames;
    static constexpr size_t kMaxActionChanges = 4 * kMaxFrames;
    // More names of car inputs and of actions than the game has, and
    // longer names than any of them.
    static constexpr size_t kMaxInputNames = 16;
    static constexpr size_t kMaxActions = 64;
    static constexpr size_t kMaxNameBytes = 64;
    // The whole file, and how deep its run data may nest (the run's
    // figures are a flat object of lists).
    static constexpr size_t kMaxFileBytes = size_t(64) << 20;
    static constexpr size_t kMaxNesting = 16;

    std::string version;  // the game version that recorded it
    uint64_t seed = 0;
    int32_t level = 0;
    int32_t car = 0;
    std::string scene;
    bool android = false;  // the platform the game reported
    bool online = true;    // the internet it reported
    rw::GameClock::State clock;
    std::array<uint64_t, 4> random{};
    std::vector<std::pair<std::string, int32_t>> prefs;
    float volume = 1;
    std::string sky;
    // A run of a player's track: the track file it drove (laid into the
    // scene again to play it back); "" for a level.
    std::string track;
    static constexpr size_t kMaxTrackText = 256 * 1024;

    uint64_t frames = 0;  // frames from the scene's start to the run's end
    std::vector<FrameTime> frameTimes;
    std::vector<Press> presses;
    // The names of the car's input values (engine/physics/vehicle_controller.h
    // kInputNames when recorded), and the input where it changed.
    std::vector<std::string> inputNames;
    std::vector<InputSample> inputs;
    std::vector<ActionChange> actions;  // in frame order
    // The first frame of the run (the mission start), and the car's pose
    // every kPoseEvery physics steps from then on.
    uint64_t runStartFrame = 0;
    std::vector<Pose> poses;
    bool finished = false;
    double runSeconds = 0;  // the run's time at its end
    std::string run;        // the run's figures at its end, one JSON object
    // Driver operations that changed the game during the recording (the
    // first kMaxDriven): such a run cannot be replayed.
    std::vector<std::string> driven;
    static constexpr size_t kMaxDriven = 16;

    // Real seconds of frame `f`.
    double frameSeconds(uint64_t f) const;
    // Where input `name` is in inputNames (and each sample's values); -1
    // when the run has no such input.
    int inputIndex(std::string_view name) const;
};

// Throws std::runtime_error when `r.run` is not a JSON object within the
// nesting limit, or an input sample has not one value per input name (a
// replay's own always are).
std::string encode(const Replay& r);
// "" when `bytes` hold a replay of this game version, else why not.
// `otherGame`, when given, is set when the bytes are a sound replay of
// another version or format (not damaged, only not for this game).
std::string decode(std::string_view bytes, Replay& out, bool* otherGame = nullptr);

// Reads a replay file (a regular file within kMaxFileBytes); "" or a
// message that names the file. `damaged`, when given, is set when the file
// is there but no version of the game could read it.
std::string readReplay(const std::string& path, Replay& out, bool* damaged = nullptr);

}  // namespace replays
