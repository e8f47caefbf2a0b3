// The kit's stress target: a long track of ordinary pieces, for measuring
// how loading and driving grow with a track's length.

#include <algorithm>
#include <cmath>

#include "trackkit/track_kit.h"

namespace trackkit {

namespace {

Piece numbered(const std::string& type, std::initializer_list<std::pair<const char*, double>> numbers) {
    Piece p = defaultPiece(type);
    for (const auto& [name, value] : numbers) {
        ArgValue v;
        v.number = value;
        p.set(name, v);
    }
    return p;
}

}  // namespace

Track stressTrack(double km) {
    Track t;
    t.name = "stress " + std::to_string(int(km)) + " km";
    // Rows of road one way and back (a U-turn between them keeps them
    // 120 m apart, so the track never crosses itself), each with a reset
    // point, a jump and a climb: some 1.34 km and five pieces a row.
    constexpr double kRow = 1.34;
    const int rows = std::clamp(int(std::ceil(km / kRow)), 1, (kMaxPieces - 1) / 5);
    for (int r = 0; r < rows; ++r) {
        t.pieces.push_back(numbered("straight", {{"length", 420}}));
        t.pieces.push_back(defaultPiece("reset"));
        t.pieces.push_back(defaultPiece("jump"));
        t.pieces.push_back(numbered("slope", {{"length", 600}, {"rise", r % 2 ? -15.0 : 15.0}}));
        t.pieces.push_back(numbered("curve", {{"radius", 60}, {"angle", r % 2 ? -180.0 : 180.0}}));
    }
    t.pieces.push_back(defaultPiece("finish"));
    return t;
}

}  // namespace trackkit
