#pragma once
// Track files: a player's track as the level files describe a level (name,
// cruise, theme, pieces) plus a format version and, once the game has
// driven it to the finish, the proof of that run. A file from anywhere is
// read as outside data: its size, nesting, version and every value are
// checked before anything of it is used, and a refusal says what is wrong.
//
//   {"version": 1, "name": "loop", "cruise": 150, "theme_level": 3,
//    "theme": {...}, "pieces": [{"type": "straight", "length": 60}, ...],
//    "proof": {"car": 0, "pieces": "9f3c...", "time": 41.2, "distance": 905.3,
//              "airtime": 2.1, "jumps": 2, "resets": 0, "fails": 0,
//              "replay": "loop.rwreplay"}}

#include <cstdint>
#include <string>
#include <string_view>

#include "trackkit/track_kit.h"

namespace trackkit {

constexpr int kTrackFormat = 1;
constexpr size_t kMaxTrackBytes = 256 * 1024;
constexpr int kMaxTrackNesting = 8;

// What the game measured when it drove the track to the finish.
struct Proof {
    bool present = false;
    int car = 0;
    std::string pieces;  // the fingerprint of the pieces it drove
    double time = 0, distance = 0, airtime = 0;
    int jumps = 0, resets = 0, fails = 0;
    std::string replay;  // the replay file beside the track
};

struct TrackFile {
    Track track;
    Proof proof;
};

// "" when `text` is a track file, else why not. `levelFile`: a level
// description (no version, no proof).
std::string readTrack(std::string_view text, TrackFile& out, bool levelFile = false);
std::string writeTrack(const TrackFile& file);
// A fingerprint of the pieces (and cruise): a proof counts only for them.
std::string piecesFingerprint(const Track& track);
// "" when NAME can name a track file: 1 to 40 letters, digits, '-' or '_'.
std::string trackNameProblem(std::string_view name);

}  // namespace trackkit
