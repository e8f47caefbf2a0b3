/*
 * Turns a recorded run into the text of a replay file and back, refusing bytes that don't fit.
 * Writing builds one JSON body and puts a header line with its length and check sum before it.
 * Reading goes the other way in stages: header, shape limits, parse, game and version, then the
 * groups of fields. The field readers throw on a bad value, and decode turns that into a returned
 * message. The order of the groups matters, since later ones check against what earlier ones
 * filled in. Two lookups answer questions about a loaded run.
 */
#include "replays/replay_file.h"

#include <zlib.h>

#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/safe_file.h"

namespace replays {

namespace {

using Json = nlohmann::ordered_json;
// First word of the header line. encode writes it and readHeader compares it, so changing it makes
// existing replay files read as "not a replay".
constexpr std::string_view kMagic = "RWREPLAY";
// Larger than any run a player drives; a bigger length is a damaged header.
constexpr uint64_t kMaxBody = Replay::kMaxFileBytes;
// An object of more members than any in a replay (its prefs are the
// widest): ordered objects insert in linear time, so this also bounds the
// parse.
constexpr size_t kMaxMembers = Replay::kMaxPrefs;
// "RWREPLAY <format> <crc32> <length>" with room to spare.
constexpr size_t kMaxHeaderBytes = 80;

uint32_t crcOf(std::string_view s) {
    // Called with a null buffer, zlib returns the sum's starting value. An empty body therefore
    // gives that same value.
    uLong c = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at once; bodies are far smaller (kMaxBody).
    return uint32_t(crc32(c, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

// Readers of one value that must be of the right kind and in range; each
// throws a message otherwise. Numbers are checked before any conversion,
// so a huge or fractional one in a damaged file is a refusal, not a
// wrapped or undefined value.
[[noreturn]] void wrong(const char* what) { throw std::runtime_error(std::string(what) + " is not what it should be"); }

// Looks up a required member. The reference points into `j`, so it is good only while `j` lives
// and is not changed.
const Json& field(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw std::runtime_error(std::string("no \"") + key + "\"");
    return *it;
}

// The parser keeps a whole number without a minus sign as unsigned, which the first test takes
// over the full 64 bits. The second takes a signed value that is not negative. A negative number,
// a fraction or a text ends in wrong(), which throws, so no return is needed after it.
uint64_t asU64(const Json& v, const char* what) {
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return uint64_t(v.get<int64_t>());
    wrong(what);
}

// The library's is_number_integer() is true for unsigned values too, so the kinds are told apart
// first. -5 is stored signed and passes the first branch; 2147483648 is stored unsigned, is one
// above INT32_MAX and is refused.
int32_t asI32(const Json& v, const char* what) {
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        int64_t x = v.get<int64_t>();
        if (x >= INT32_MIN && x <= INT32_MAX) return int32_t(x);
    } else if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(INT32_MAX)) {
        return int32_t(v.get<uint64_t>());
    }
    wrong(what);
}

// Takes whole numbers as well as fractions, each read as the kind it is stored in and then
// widened. The JSON writer puts a NaN or an infinity down as null, which is no number and is
// refused here.
double asDouble(const Json& v, const char* what) {
    if (!v.is_number()) wrong(what);
    double x = v.is_number_float() ? v.get<double>() : v.is_number_unsigned() ? double(v.get<uint64_t>())
                                                                              : double(v.get<int64_t>());
    if (!std::isfinite(x)) wrong(what);
    return x;
}

float asFloat(const Json& v, const char* what) {
    double x = asDouble(v, what);
    // Checked while still a double, because converting a value beyond the float range is
    // undefined. 1e39 is refused, as the largest float is about 3.4e38.
    if (std::fabs(x) > double(std::numeric_limits<float>::max())) wrong(what);
    return float(x);
}

std::string asString(const Json& v, const char* what) {
    if (!v.is_string()) wrong(what);
    return v.get<std::string>();
}

// Takes only true or false, not 0 or 1. The held and pressed marks of an action are written as
// numbers, so readInputs reads those with asI32 instead.
bool asBool(const Json& v, const char* what) {
    if (!v.is_boolean()) wrong(what);
    return v.get<bool>();
}

// A list of exactly `n` entries (any length when n is 0).
const Json& list(const Json& v, size_t n, const char* what) {
    if (!v.is_array() || (n && v.size() != n)) wrong(what);
    return v;
}

// As field(), for a member that must be a list. A missing member and one of another kind give the
// same message.
const Json& array(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) throw std::runtime_error(std::string("no \"") + key + "\" list");
    return *it;
}

}  // namespace

// The index also serves each sample's `values`, which run in the order of the names. It searches
// from the front, so it relies on names being unique, which readInputs enforces.
int Replay::inputIndex(std::string_view name) const {
    auto it = std::find(inputNames.begin(), inputNames.end(), name);
    return it == inputNames.end() ? -1 : int(it - inputNames.begin());
}

// Needs frameTimes in ascending order, which readFrames enforces. With changes at frames 0 and
// 100, frame 99 gets the first value and frame 100 the second. A frame before the first change
// gets the first value, and a run with no changes counts as 60 frames a second.
double Replay::frameSeconds(uint64_t f) const {
    if (frameTimes.empty()) return 1.0 / 60.0;
    // The last change at or before `f` (they are in frame order).
    auto after = std::upper_bound(frameTimes.begin(), frameTimes.end(), f,
                                  [](uint64_t frame, const FrameTime& t) { return frame < t.frame; });
    return after == frameTimes.begin() ? frameTimes.front().seconds : std::prev(after)->seconds;
}

// The members keep the order they are set in here, as the JSON type is the ordered one. A member
// added or renamed needs the same change in the read functions below, which look each one up by
// its key.
std::string encode(const Replay& r) {
    Json j;
    j["game"] = "rampwright";
    j["version"] = r.version;
    j["seed"] = r.seed;
    j["level"] = r.level;
    j["car"] = r.car;
    j["scene"] = r.scene;
    j["platform"] = r.android ? "android" : "desktop";
    j["online"] = r.online;
    // Stored by position, not by name: readStart takes the six values back in this same order and
    // refuses any other count.
    j["clock"] = {r.clock.time, r.clock.realTime, r.clock.physicsAccum, r.clock.frames, r.clock.timeScale,
                  r.clock.targetFrameRate};
    j["random"] = r.random;
    Json prefs = Json::object();
    for (const auto& [k, v] : r.prefs) prefs[k] = v;
    j["prefs"] = prefs;
    j["volume"] = r.volume;
    j["sky"] = r.sky;
    // Left out for a level instead of written as "", because readStart refuses a track that is
    // present but empty.
    if (!r.track.empty()) j["track"] = r.track;
    j["frames"] = r.frames;
    Json times = Json::array();
    for (const FrameTime& t : r.frameTimes) times.push_back({t.frame, t.seconds});
    j["frameTimes"] = times;
    Json presses = Json::array();
    for (const Press& p : r.presses) presses.push_back({p.frame, p.path});
    j["presses"] = presses;
    // [point, a value per input name]
    j["inputNames"] = r.inputNames;
    Json inputs = Json::array();
    for (const InputSample& s : r.inputs) {
        // readInputs expects one value per name in each sample, so a sample of another length
        // would make the whole file unreadable. It is refused here, before anything is written.
        if (s.values.size() != r.inputNames.size())
            throw std::runtime_error("an input has " + std::to_string(s.values.size()) + " values for " +
                                     std::to_string(r.inputNames.size()) + " names");
        Json e = Json::array({s.point});
        // A float is widened to a double and written with enough digits to read back as the same
        // value, so the input survives the file exactly.
        for (float v : s.values) e.push_back(v);
        inputs.push_back(std::move(e));
    }
    j["inputs"] = inputs;
    // [frame, action, held, axis, pressed]
    Json actions = Json::array();
    // The flags go out as 0 or 1. Nitro pressed at frame 120 with a full axis becomes
    // [120,"nitro",1,1.0,1].
    for (const ActionChange& a : r.actions) actions.push_back({a.frame, a.action, int(a.held), a.axis, int(a.pressed)});
    j["actions"] = actions;
    j["runStartFrame"] = r.runStartFrame;
    Json poses = Json::array();
    for (const Pose& p : r.poses) poses.push_back({p.x, p.y, p.z, p.qx, p.qy, p.qz, p.qw});
    j["poses"] = poses;
    j["finished"] = r.finished;
    j["runSeconds"] = r.runSeconds;
    if (!r.run.empty()) {
        // The shape is checked before parsing, as in decode, so deep or wide figures are refused
        // first. They are then stored as a nested object, not as a quoted text.
        if (std::string why = rw::checkJsonShape(r.run, Replay::kMaxNesting, kMaxMembers); !why.empty())
            throw std::runtime_error("the run's figures are " + why);
        Json run = Json::parse(r.run);
        if (!run.is_object()) throw std::runtime_error("the run's figures are not an object");
        j["run"] = std::move(run);
    } else {
        j["run"] = Json::object();
    }
    if (!r.driven.empty()) j["driven"] = r.driven;
    std::string body = j.dump();
    // Sum and length are taken from the very bytes that follow the newline, both in decimal. Any
    // change to the body after this point would make readHeader refuse the file.
    std::string out = std::string(kMagic) + " " + std::to_string(Replay::kFormat) + " " +
                      std::to_string(crcOf(body)) + " " + std::to_string(body.size()) + "\n";
    return out + body;
}

namespace {

// The header line: "" and the body when it is of this format and matches
// its body, else why not.
std::string readHeader(std::string_view bytes, std::string_view& body, bool* otherGame) {
    size_t eol = bytes.find('\n');
    if (eol == std::string_view::npos || eol > kMaxHeaderBytes) return "not a replay (no header line)";
    std::istringstream head{std::string(bytes.substr(0, eol))};
    std::string magic;
    long long format = -1;
    unsigned long long crc = 0, length = 0;
    // The stream is judged after the magic word, so a foreign file is "not a replay", while a real
    // one with a broken number is "damaged".
    head >> magic >> format >> crc >> length;
    if (magic != kMagic) return "not a replay";
    if (!head) return "damaged: the header line cannot be read";
    if (format != Replay::kFormat) {
        if (otherGame) *otherGame = true;
        return "written in replay format " + std::to_string(format) + ", this game reads format " +
               std::to_string(Replay::kFormat);
    }
    // A view into `bytes`, not a copy, so the caller's buffer must outlive `body`. The length must
    // match exactly: both a cut file and extra bytes at the end are refused.
    body = bytes.substr(eol + 1);
    if (length > kMaxBody || body.size() != length)
        return "damaged: " + std::to_string(body.size()) + " bytes of run data where the header says " +
               std::to_string(length);
    if (crcOf(body) != crc) return "damaged: its check sum does not match its contents";
    return {};
}

// A name of an input or an action: not empty, within kMaxNameBytes.
std::string asName(const Json& v, const char* what) {
    std::string n = asString(v, what);
    if (n.empty() || n.size() > Replay::kMaxNameBytes) wrong(what);
    return n;
}

// What the game was when the scene came to life.
void readStart(const Json& j, Replay& r) {
    r.seed = asU64(field(j, "seed"), "\"seed\"");
    r.level = asI32(field(j, "level"), "\"level\"");
    r.car = asI32(field(j, "car"), "\"car\"");
    r.scene = asString(field(j, "scene"), "\"scene\"");
    const std::string platform = asString(field(j, "platform"), "\"platform\"");
    if (platform != "android" && platform != "desktop") throw std::runtime_error("an unknown platform");
    r.android = platform == "android";
    r.online = asBool(field(j, "online"), "\"online\"");
    const Json& c = array(j, "clock");
    if (c.size() != 6) throw std::runtime_error("\"clock\" is not what it should be");
    r.clock.time = asDouble(c[0], "the clock");
    r.clock.realTime = asDouble(c[1], "the clock");
    r.clock.physicsAccum = asDouble(c[2], "the clock");
    r.clock.frames = asU64(c[3], "the clock");
    r.clock.timeScale = asFloat(c[4], "the clock");
    r.clock.targetFrameRate = asI32(c[5], "the clock");
    // Values a run can start from; anything else would stall the frame.
    if (!(r.clock.time >= 0 && r.clock.realTime >= 0 && r.clock.physicsAccum >= 0 && r.clock.physicsAccum < 1 &&
          r.clock.timeScale >= 0 && r.clock.timeScale <= 100))
        throw std::runtime_error("its clock is out of range");
    const Json& rnd = list(field(j, "random"), 4, "\"random\"");
    for (size_t i = 0; i < 4; ++i) r.random[i] = asU64(rnd[i], "\"random\"");
    auto pit = j.find("prefs");
    if (pit == j.end() || !pit->is_object()) throw std::runtime_error("no \"prefs\"");
    if (pit->size() > Replay::kMaxPrefs) throw std::runtime_error("it stores more values than the game has");
    for (auto& [k, v] : pit->items()) r.prefs.emplace_back(k, asI32(v, "a stored value"));
    r.volume = asFloat(field(j, "volume"), "\"volume\"");
    r.sky = asString(field(j, "sky"), "\"sky\"");
    // Absent means the run was on a level, and `track` stays "".
    if (auto t = j.find("track"); t != j.end()) {
        r.track = asString(*t, "\"track\"");
        if (r.track.empty() || r.track.size() > Replay::kMaxTrackText)
            throw std::runtime_error("its track is empty or larger than a track file may be");
    }
}

// The frames and their real seconds, within the longest run a player drives.
void readFrames(const Json& j, Replay& r) {
    r.frames = asU64(field(j, "frames"), "\"frames\"");
    if (r.frames > Replay::kMaxFrames) throw std::runtime_error("it claims more frames than any run has");
    for (const Json& t : array(j, "frameTimes")) {
        const Json& e = list(t, 2, "a frame time");
        FrameTime ft{asU64(e[0], "a frame time"), asDouble(e[1], "a frame time")};
        if (!(ft.seconds > 0 && ft.seconds <= 1)) throw std::runtime_error("a frame time is out of range");
        // Each change must come strictly later than the one before, so a repeated frame is refused
        // too. The search in frameSeconds and the unsigned subtraction below depend on this.
        if (!r.frameTimes.empty() && ft.frame <= r.frameTimes.back().frame)
            throw std::runtime_error("its frame times are out of order");
        r.frameTimes.push_back(ft);
    }
    // What replaying it would cost: its frames' real seconds at the
    // clock's speed.
    double seconds = 0;
    // Adds up stretches of equal frame time. With 300 frames, 1/60 s from frame 0 and 1/30 s from
    // frame 120, it is 120/60 + 180/30 = 8 seconds. The first stretch counts from frame 0 whatever
    // its own frame says, as in frameSeconds, and changes at or after the last frame add nothing.
    for (size_t i = 0; i < r.frameTimes.size() && r.frameTimes[i].frame < r.frames; ++i) {
        const uint64_t from = i == 0 ? 0 : r.frameTimes[i].frame;
        const uint64_t to = i + 1 < r.frameTimes.size() ? std::min(r.frameTimes[i + 1].frame, r.frames) : r.frames;
        seconds += double(to - from) * r.frameTimes[i].seconds;
    }
    if (r.frameTimes.empty()) seconds = double(r.frames) / 60.0;
    // A scale below 1 counts as 1, so slow motion does not stretch the limit. At a scale of 2 the
    // 10800 seconds allowed are used up after 5400 real ones.
    if (seconds * std::max(1.0, double(r.clock.timeScale)) > Replay::kMaxGameSeconds)
        throw std::runtime_error("it claims a longer run than any player drives");
}

// The player's taps, the car's input by name and the game's actions by name.
void readInputs(const Json& j, Replay& r) {
    const Json& presses = array(j, "presses");
    const Json& names = array(j, "inputNames");
    const Json& inputs = array(j, "inputs");
    const Json& actions = array(j, "actions");
    // The counts are checked before any entry is converted, so an oversized list is refused
    // without being copied into the replay.
    if (presses.size() > Replay::kMaxPresses) throw std::runtime_error("it claims more taps than any run has");
    if (names.size() > Replay::kMaxInputNames) throw std::runtime_error("it names more car inputs than a car has");
    if (inputs.size() > Replay::kMaxInputs) throw std::runtime_error("it claims more input changes than any run has");
    if (actions.size() > Replay::kMaxActionChanges)
        throw std::runtime_error("it claims more changes of actions than any run has");
    // Values in braces are evaluated left to right, so list() has checked that there are two
    // entries before p[1] is read.
    for (const Json& p : presses) r.presses.push_back({asU64(list(p, 2, "a tap")[0], "a tap"), asString(p[1], "a tap")});
    for (const Json& n : names) {
        r.inputNames.push_back(asName(n, "an input name"));
        // The new name is already in the list and counts once itself, so more than one means a
        // repeat.
        if (std::count(r.inputNames.begin(), r.inputNames.end(), r.inputNames.back()) > 1)
            throw std::runtime_error("it names a car input twice");
    }
    for (const Json& s : inputs) {
        const char* what = "an input";
        // One point and then one value per name: with 3 names an entry has 4 parts. The names must
        // therefore be read before the inputs.
        list(s, 1 + r.inputNames.size(), what);
        InputSample in{asU64(s[0], what), {}};
        for (size_t i = 1; i < s.size(); ++i) in.values.push_back(asFloat(s[i], what));
        r.inputs.push_back(std::move(in));
    }
    std::vector<std::string> seen;  // the actions named so far
    for (const Json& a : actions) {
        const char* what = "a change of an action";
        list(a, 5, what);
        ActionChange c{asU64(a[0], what), asName(a[1], what), asI32(a[2], what) != 0, asFloat(a[3], what),
                       asI32(a[4], what) != 0};
        if (!(c.axis >= 0 && c.axis <= 1)) wrong(what);
        // Equal frames are allowed, unlike in the frame times, since several actions can change in
        // the same frame.
        if (!r.actions.empty() && c.frame < r.actions.back().frame)
            throw std::runtime_error("its changes of actions are out of order");
        if (std::find(seen.begin(), seen.end(), c.action) == seen.end()) {
            // Only an action not seen before gets here, so 64 different names pass and the 65th is
            // refused, however many changes each one has.
            if (seen.size() == Replay::kMaxActions) throw std::runtime_error("it names more actions than the game has");
            seen.push_back(c.action);
        }
        r.actions.push_back(std::move(c));
    }
}

// The car's poses from the run's start, and the run's end.
void readRunAndEnd(const Json& j, Replay& r) {
    r.runStartFrame = asU64(field(j, "runStartFrame"), "\"runStartFrame\"");
    for (const Json& p : array(j, "poses")) {
        const char* what = "a pose";
        list(p, 7, what);
        // Position x, y, z and then the rotation x, y, z, w, in the order encode writes them.
        r.poses.push_back({asFloat(p[0], what), asFloat(p[1], what), asFloat(p[2], what), asFloat(p[3], what),
                           asFloat(p[4], what), asFloat(p[5], what), asFloat(p[6], what)});
    }
    r.finished = asBool(field(j, "finished"), "\"finished\"");
    r.runSeconds = asDouble(field(j, "runSeconds"), "\"runSeconds\"");
    auto rit = j.find("run");
    if (rit == j.end() || !rit->is_object()) throw std::runtime_error("no \"run\" figures");
    // Kept as text, written out again from the parsed object. A run saved without figures comes
    // back as "{}", not as "", and encode takes either.
    r.run = rit->dump();
    if (auto dit = j.find("driven"); dit != j.end()) {
        if (!dit->is_array() || dit->size() > Replay::kMaxDriven) wrong("\"driven\"");
        for (const Json& d : *dit) r.driven.push_back(asString(d, "\"driven\""));
    }
}

}  // namespace

// Returns "" on success, else the reason. `out` is assigned only once every group has been read,
// so after a refusal it still holds what it held before.
std::string decode(std::string_view bytes, Replay& out, bool* otherGame) {
    if (otherGame) *otherGame = false;
    std::string_view body;
    if (std::string why = readHeader(bytes, body, otherGame); !why.empty()) return why;
    // Before parsing: the parser's result is destroyed and written out
    // again recursively, and a wide ordered object parses in square time.
    if (std::string why = rw::checkJsonShape(body, Replay::kMaxNesting, kMaxMembers); !why.empty())
        return "damaged: its run data is " + why;
    // The last argument turns parse exceptions off; text that cannot be parsed gives a discarded
    // value, tested on the next line.
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "damaged: the run data is not readable";
    try {
        if (asString(field(j, "game"), "\"game\"") != "rampwright") return "not a replay of this game";
        Replay r;
        r.version = asString(field(j, "version"), "\"version\"");
        // Compared before the other fields are read, so a file of another version is reported as
        // such and not as damaged over a field that differs.
        if (r.version != RW_VERSION) {
            if (otherGame) *otherGame = true;
            return "recorded by version " + r.version + " of the game; this is version " RW_VERSION
                   " and cannot replay it exactly";
        }
        readStart(j, r);
        readFrames(j, r);
        readInputs(j, r);
        readRunAndEnd(j, r);
        out = std::move(r);
    } catch (const std::exception& e) {
        return std::string("damaged: ") + e.what();
    }
    return {};
}

std::string readReplay(const std::string& path, Replay& out, bool* damaged) {
    if (damaged) *damaged = false;
    rw::FileRead f = rw::readFileLimited(path, Replay::kMaxFileBytes);
    if (!f.ok()) {
        // A file that is there but could not be read, such as one over the size limit, counts as
        // damaged; a missing one does not.
        if (damaged) *damaged = !f.missing;
        return f.error;
    }
    bool otherGame = false;
    std::string err = decode(f.bytes, out, &otherGame);
    // A replay of another version or format is refused but not marked damaged, so a caller can
    // tell the two apart.
    if (damaged) *damaged = !err.empty() && !otherGame;
    return err.empty() ? err : path + ": " + err;
}

}  // namespace replays
