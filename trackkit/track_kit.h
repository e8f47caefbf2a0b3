#pragma once
// The track kit in the game: the pieces a road is built from, how each one
// is laid out and the checks a track must pass before anyone drives it.
//
// A track is a list of pieces chained from the start (the origin, heading
// +x). Each piece takes the frame the road has reached (position of the
// road's top centre, heading, grade) and leaves a new one; the kit records
// the road's chords, what acts on the car along it, the racing line for the
// autopilot and what the checks need. The same rules lay out the fifteen
// levels (tools/track_kit.py writes them into the driving scene, and a test
// holds both in step on every level file); the player's tracks are laid
// out by this code at run time and end where the player put the finish.
//
// Conventions of the engine: y up, z forward, x right; a heading is degrees
// clockwise from +z seen from above (90 = +x); euler angles are applied z,
// then x, then y; a positive x angle tips the nose down.

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "progress/game_facts.h"

namespace trackkit {

struct Vec {
    double x = 0, y = 0, z = 0;
};

struct Piece;

// One value of a piece's parameter, as written in a track file.
struct ArgValue {
    enum class Kind { Number, Flag, Text, Pair, Flags, Points, Piece };
    Kind kind = Kind::Number;
    double number = 0;
    bool flag = false;
    std::string text;
    std::array<double, 2> pair{};
    std::array<bool, 2> flags{};
    std::vector<std::array<double, 2>> points;
    std::vector<Piece> piece;  // a piece inside a piece (a fork's jump): one, of the parameter's type

    // Defined where Piece is complete (track_file.cpp): a value holds pieces
    // and a piece holds values, so neither may be built inline here.
    ArgValue();
    ArgValue(const ArgValue&);
    ArgValue(ArgValue&&) noexcept;
    ArgValue& operator=(const ArgValue&);
    ArgValue& operator=(ArgValue&&) noexcept;
    ~ArgValue();
};

struct Piece {
    std::string type;
    std::vector<std::pair<std::string, ArgValue>> args;
    const ArgValue* find(const std::string& name) const;
    void set(const std::string& name, ArgValue v);
};

struct Theme {
    std::array<double, 3> road{0.24, 0.25, 0.28}, rail{0.85, 0.85, 0.85}, kicker{0.95, 0.6, 0.15},
        pillar{0.6, 0.6, 0.62}, accent{0.95, 0.55, 0.1}, pitColor{0.15, 0.35, 0.6},
        groundColor{0.3, 0.55, 0.25}, bridge{0.55, 0.4, 0.25}, hazard{0.9, 0.75, 0.1},
        hammer{0.9, 0.2, 0.1};
    std::string pit = "water";
    std::string ground = "grass";
};

struct Track {
    std::string name;
    double cruise = 150;  // km/h the racing line keeps where nothing slows it
    Theme theme;
    int themeLevel = 0;   // the level whose look the track borrows
    std::vector<Piece> pieces;
};

// ---- the pieces and their parameters ------------------------------------

struct ParamRule {
    std::string name;
    ArgValue::Kind kind;
    std::vector<double> value;  // default: the number, the pair, flags 0/1, or the points flattened
                                // (a piece inside: that type's defaults)
    double lo = 0, hi = 0;      // every number of the value lies in [lo, hi]; a pair's second
                                // number is not below its first
    bool optional = false;      // no default: the piece works it out (a jump's aim, a cap)
    std::string about;
    std::string pieceType;      // a piece inside: its type
};

struct PieceRule {
    std::string type;
    std::string about;
    bool setPiece = false;  // a jump or hazard that wants a reset point before it
    std::vector<ParamRule> params;
    bool levelOnly = false; // laid by the kit but not offered in the editor's palette
    const ParamRule* param(const std::string& name) const;
};

// Every piece type, in palette order.
const std::vector<PieceRule>& pieceRules();
const PieceRule* pieceRule(const std::string& type);
// A piece of `type` with every default filled in; empty type if unknown.
Piece defaultPiece(const std::string& type);
// A text a player is shown, kept apart so the window can show it in the
// player's language: an English pattern with "{}" for each argument (a
// number, a piece type, a piece's label), and the thing it is about (a
// piece type, a label, a parameter: "jump: ..."), if any. The window
// translates the pattern, the subject and each argument on their own;
// text() is the English, as the driver and the log give it.
struct Message {
    std::string subject, pattern;
    std::vector<std::string> args;
    bool empty() const { return pattern.empty(); }
    std::string text() const;
};

// A number as a message shows it ("%.0f", "%g").
std::string figure(const char* format, double value);

// An empty message when `v` suits parameter `p`, else what is wrong.
Message valueProblem(const ParamRule& p, const ArgValue& v);
// "" when `v` suits parameter `p`, else what is wrong (in English).
std::string checkValue(const ParamRule& p, const ArgValue& v);

// ---- laying a track out -----------------------------------------------------

// The road's width and the most road between two reset points (metres;
// assets/game_facts.json "kit", with the kit's other sizes).
constexpr double kRoadWidth = facts::kit::kRoadWidth;
constexpr double kMaxResetGap = facts::kit::kMaxResetGap;
constexpr int kMaxPieces = 200;

// A finding of the checks, on the piece that breaks it (-1: the whole track).
struct Finding {
    int piece = -1;
    std::string text;  // message.text()
    Message message;
};

struct Chord {
    Vec a, b;
    double width = kRoadWidth, bank = 0;
    std::array<bool, 2> rails{true, true};
    std::string kind;  // road, curve, slope, kicker, landing, funnel, air, table, bridge
    double ext = 0;    // drawn this much longer at each end, so a curve's boxes overlap
    double narrowTo = 0;  // a funnel: the width its rails close in to at its end
    bool kerb = false; // drawn in the kicker's colour (kickers and the first stretch of a landing)
    int piece = 0;
    double d0 = 0, d1 = 0;
};

struct JumpFigures {
    std::string label;
    int piece = 0;
    double lo = 0, hi = 0, aim = 0, air = 0, range = 0, peak = 0, loLand = 0, hiLand = 0, span = 0;
    double width = 0;      // the landing's width
    double tolerance = 0;  // degrees off the road's heading a take-off may be and still land on it
};

struct ObjectSpot {
    std::string kind;  // FailZone, Nitro, ResetPoint, StuntStart, spikes, sliders, hammers, Chevron,
                       // LandingLamp, Landmark
    Vec at;
    int piece = 0;
    double d = 0;      // road distance (landmarks)
};

// The airborne gravity the jumps are planned with: g, the seconds in the air
// before the car's handling adds its extra gravity, and the total factor.
struct Airborne {
    double g = facts::kGravity, longAir = facts::kLongAirSeconds, factor = 1 + facts::kExtraGravity;
    // The fall's acceleration `seconds` into a flight, with the handling
    // on (`heavy`) or off.
    double fall(double seconds, bool heavy) const { return g * (heavy && seconds > longAir ? factor : 1.0); }
};

struct Layout {
    std::vector<Finding> findings;  // empty: the track passes every check
    std::vector<Chord> chords;
    std::vector<JumpFigures> jumps;
    std::vector<ObjectSpot> spots;
    std::vector<double> resets;     // road distance of each reset point
    std::vector<Vec> line;          // the racing line's points
    std::vector<double> lineSpeed;  // km/h at each
    bool finished = false;          // a finish was placed
    Vec finish;
    double finishYaw = 0;           // the finish zone's yaw: its road arrives along its -x
    double length = 0;              // metres of road to the finish
    double estimate = 0;            // seconds the racing line's plan takes
    // The level root, one object of the scene file format, named `root`.
    std::string sceneJson;
    bool ok() const { return findings.empty(); }
};

// Degrees off the road's heading a take-off on level `number` may be and
// still come down on the landing: most forgiving early. The landings are
// laid wide enough for it.
double takeOffTolerance(int number);

struct LayoutOptions {
    Airborne air;
    // What the landings forgive (a player's track: as the first levels).
    double takeOffTolerance = 8.0;
    std::string root = "PlayerTrack";
    // The fail zones' references into the driving scene (field, path).
    std::vector<std::pair<std::string, std::string>> failRefs;
    bool emit = true;  // write sceneJson
    // A level: the road ends on this end pose (where the game puts the
    // level's end point; yaw: its road arrives along its -x), solved as a
    // turn, a straight and a turn, in place of a finish piece.
    bool solveEnd = false;
    Vec end;
    double endYaw = 0;
    double endRadius = 80;
    std::vector<int> highlight;  // pieces whose road is drawn in the warning colour
};

Layout layOut(const Track& track, const LayoutOptions& options);

// A long track of ordinary pieces (straights, reset points, jumps, slopes,
// U-turns) of about `km` kilometres, up to the kit's most pieces (some
// 50 km), for measuring how a track's length weighs on loading and driving.
Track stressTrack(double km);

}  // namespace trackkit
