#pragma once
// What the kit keeps while it lays a track out: the frame the road has
// reached, its chords, the racing line, the set pieces, the fail volumes and
// reset points the checks look at. One Kit lays out one track.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "progress/game_facts.h"
#include "trackkit/track_kit.h"

namespace trackkit {

struct SceneObjects;  // the scene objects written so far (kit_objects.h)

// A piece that cannot be laid out as asked; caught by layOut and reported
// on that piece.
struct KitError : std::runtime_error {
    explicit KitError(Message m) : std::runtime_error(m.text()), message(std::move(m)) {}
    explicit KitError(const char* pattern, std::vector<std::string> args = {})
        : KitError(Message{"", pattern, std::move(args)}) {}
    Message message;
};

struct LinePoint {
    Vec p;
    double d = 0;
    bool hasCap = false;
    double cap = 0;
    bool nitro = false;
    int seg = -1;  // the chord it lies on
    double speed = 0;
};

struct SetPiece {
    std::string label;
    int piece = 0;
    double d0 = 0, d1 = 0, need = 0, lipD = 0;
    bool hasWindow = false;
    double lo = 0, hi = 0;
    bool nitro = false;
};

struct FailBox {
    Vec centre, size;
    double heading = 0;
};

struct Lane {
    double d0, d1, lateral;
};

struct Kit {
    Kit(const Track& track, const LayoutOptions& options);
    ~Kit();

    const Track& track;
    const LayoutOptions& options;
    const Theme& theme;

    Vec pos;
    double heading = 90, grade = 0, dist = 0;
    bool downforce = true;
    int piece = 0;
    std::vector<Chord> chords;
    std::vector<LinePoint> line;
    std::vector<SetPiece> setPieces;
    std::vector<JumpFigures> jumps;
    std::vector<FailBox> failBoxes;
    std::vector<Lane> lanes;
    std::vector<double> pickups;
    std::vector<double> resets;
    std::vector<ObjectSpot> spots;
    std::unique_ptr<SceneObjects> objects;
    bool finished = false;
    double endD = 0;
    Vec end;
    double endHeading = 0;
    double estimate = 0;
    std::vector<Finding> findings;
    std::pair<double, double> splitSpan{0, 0};  // road distance of a fork and its join

    void find(int pieceIndex, Message m) {
        std::string text = m.text();
        findings.push_back({pieceIndex, std::move(text), std::move(m)});
    }
    void find(int pieceIndex, const char* pattern, std::vector<std::string> args = {}) {
        find(pieceIndex, Message{"", pattern, std::move(args)});
    }

    // The road.
    Chord& chord(Vec b, double headingAfter, double gradeAfter, double width, double bank, std::array<bool, 2> rails,
                 const std::string& kind, bool line = true, const double* cap = nullptr);
    void straight(double length, std::array<bool, 2> rails = {true, true}, double width = kRoadWidth,
                  const std::string& kind = "road", const double* cap = nullptr);
    // `bankStep`: at most this many degrees of bank between one chord and
    // the next (a wall's steep bank eased in; 0: the levels' curves).
    void curve(double radius, double angle, double bank, double rise, std::array<bool, 2> rails,
               const double* cap = nullptr, double bankStep = 0);
    void slope(double length, double rise, std::array<bool, 2> rails);
    void kicker(double length, double angle);
    void easeDown(double angle, double length, double width = kRoadWidth);
    // A level straight from a landing `width` wide back to the road's width.
    void funnel(double width);
    // Road centre position and heading at road distance d.
    std::pair<Vec, double> at(double d) const;
    const Chord* chordAt(double d) const;

    // The pieces.
    void jump(double kickLength, double kickAngle, double span, double drop, double lo, double hi, double aim,
              double air, bool stunt, bool nitro, bool heavy, double brake, const std::string& label);
    // Red and white bars across the last `length` metres before a kicker's foot.
    void brakeZone(double dFoot, double length);
    void table(double kickLength, double kickAngle, double top, double lo, double hi, double aim, double air,
               bool stunt, const std::string& label);
    void bridge(double length, double width, double speed, const std::string& label);
    void hazards(const std::string& kind, double length, const std::vector<std::array<double, 2>>& at,
                 double lane, double width, double period, const double* speed, const std::string& label);
    void boost(double length, double at);
    void nitroRun(double length, double speed);
    void resetPoint(double d);
    void finishHere();
    // The end of a level: a turn, a straight that carries the height change,
    // a turn and a level approach onto the end pose.
    void finishAt(Vec endPoint, double yaw, double radius);
    // A fork: `layJump` lays the straight branch's jump, level road runs on
    // to the join `length` metres on, and a detour swings `offset` metres to
    // one side (-1 left, 1 right) and back; the racing line takes the jump.
    void split(int side, double offset, double length, const std::function<void()>& layJump);
    // What the driver sees of a set piece: arrows on the road before a
    // kicker, lit posts where a landing starts.
    void chevrons(double dFoot);
    void landingLamps(double d, double width);

    // What acts on the car.
    void zone(const std::string& tag, const double* d = nullptr, double height = 8.0);
    void setDownforce(bool on, const double* d = nullptr);
    void pickup(double d);
    void failBox(Vec centre, Vec size, double heading, bool pit, bool walls);
    void stuntStart(double d, const std::vector<Vec>& views);
    void capBetween(double d0, double d1, double speed);
    void nitroBetween(double d0, double d1);

    // Ballistics: where a point flown from the lip meets the surface.
    struct Flight {
        bool landed = false;
        double s = 0, t = 0, peak = 0;
    };
    // `surface(s, y)`: false over the gap, else y is the landing's height
    // relative to the lip at horizontal distance s.
    Flight flight(double speed, double pitchDeg, bool heavy, const std::function<bool(double, double&)>& surface) const;
    double descent(double speed, double pitchDeg, bool heavy, double t) const;
    // The largest take-off angle off the road's heading (degrees, steps of
    // 0.1) at which every speed of [lo, hi] comes down on the landing: past
    // `span` and the car's half length, before `landLength` ends, inside
    // `width`.
    double landingTolerance(double lo, double hi, double pitchDeg, bool heavy,
                            const std::function<bool(double, double&)>& surface, double span, double landLength,
                            double width) const;
};

// Planning figures of car 0 and the racing line, as the level tool plans
// (assets/game_facts.json).
constexpr double kTopSpeed = facts::kTopSpeed;            // km/h on the flat, throttle held
constexpr double kNitroTopSpeed = facts::kNitroTopSpeed;  // km/h holding the car's own nitro
constexpr double kNitroAccel = facts::kNitroAccel;        // m/s^2 above the top speed, nitro held
constexpr double kPickupBoost = facts::kPickupBoost;      // km/h a nitro pickup adds
constexpr double kBraking = facts::kBraking;              // m/s^2 the racing line plans with
constexpr double kLateral = facts::kLateral;              // m/s^2 of cornering it plans with
constexpr double kOffRoad = -1e9;   // the road distance of a detour's chords: off the racing line

// The road and car sizes (metres), as both kits lay out with
// (assets/game_facts.json "kit").
constexpr double kLineSpacing = facts::kit::kLineSpacing;          // racing line: most between waypoints
constexpr double kApproach = facts::kit::kApproach;                // a level's flat straight into its end point
constexpr double kRunOut = facts::kit::kRunOut;                    // road beyond the end point, then a wall
constexpr double kCarHeight = facts::kit::kCarHeight;              // a reset pose sits this far above the road
constexpr double kCarHalfLength = facts::kit::kCarHalfLength;
constexpr double kCarHalfWidth = facts::kit::kCarHalfWidth;
constexpr double kRoadThickness = facts::kit::kRoadThickness;
constexpr double kRailWidth = facts::kit::kRailWidth;
constexpr double kRailHeight = facts::kit::kRailHeight;
constexpr double kRailSag = facts::kit::kRailSag;                  // a rail may run this far off the road's rise
constexpr double kLandingMargin = facts::kit::kLandingMargin;      // landing beyond the widest touchdown
constexpr double kFunnel = facts::kit::kFunnel;                    // over which a wide landing narrows to the road
constexpr double kBrakeZoneMin = facts::kit::kBrakeZoneMin;        // the shortest braking zone before a kicker
constexpr double kBrakeBarSpacing = facts::kit::kBrakeBarSpacing;
constexpr double kStuntEndHeight = facts::kit::kStuntEndHeight;    // a stunt zone's end catches a car this high
constexpr double kEmptyReach = facts::kit::kEmptyReach;            // road before and after a set piece, its own
constexpr double kLandmarkSpacing = facts::kit::kLandmarkSpacing;
constexpr double kLandmarkReach = facts::kit::kLandmarkReach;      // road either side of a landmark it furnishes

// The landing width that catches a car flying `reach` metres at `tolerance`
// degrees off the road's heading, never below the road's.
double landingWidth(double reach, double tolerance);

double runUpSpeed(double dist);
double runUpDistance(double speed);

// The checks, after the pieces: each adds its findings to the kit.
void speedProfile(Kit& kit);
void checkEdges(Kit& kit);
void checkResets(Kit& kit);
void checkCrossings(Kit& kit);
void checkLandings(Kit& kit);
// Something to see along straight railed road far from every set piece:
// by turns a gantry over the road and a pair of lit pylons.
void landmarks(Kit& kit);
// The scene objects of the laid-out track.
std::string emitScene(Kit& kit);

}  // namespace trackkit
