/*
 * Turns a recorded run into bytes and back, and moves those bytes to and from disk. encode writes
 * one JSON object behind a header line; decode checks the header, then the check sum, then each
 * field through typed readers that throw, and a single catch turns a throw into the returned
 * message. decode, readReplay and writeFileSafely return an empty string for success and an error
 * text otherwise. The order of values inside the JSON lists is known only to encode and decode, so
 * the two must change together.
 */
#include "replays/replay_file.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace replays {

namespace {

using Json = nlohmann::ordered_json;
// Must hold no white space, because decode reads the header word by word.
constexpr std::string_view kMagic = "RWREPLAY";
// Larger than any run a player drives; a bigger length is a damaged header.
constexpr uint64_t kMaxBody = uint64_t(512) << 20;

uint32_t crcOf(std::string_view s) {
    uLong c = crc32(0L, Z_NULL, 0);
    // zlib takes at most 4 GiB at once; bodies are far smaller (kMaxBody).
    return uint32_t(crc32(c, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

// Readers of one value that must be of the right kind and in range; each
// throws a message otherwise. Numbers are checked before any conversion,
// so a huge or fractional one in a damaged file is a refusal, not a
// wrapped or undefined value.
[[noreturn]] void wrong(const char* what) { throw std::runtime_error(std::string(what) + " is not what it should be"); }

const Json& field(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw std::runtime_error(std::string("no \"") + key + "\"");
    return *it;
}

uint64_t asU64(const Json& v, const char* what) {
    // The parser stores a non-negative integer as unsigned, so this is the usual way through; the
    // next line takes a signed value that is not negative.
    if (v.is_number_unsigned()) return v.get<uint64_t>();
    if (v.is_number_integer() && v.get<int64_t>() >= 0) return uint64_t(v.get<int64_t>());
    wrong(what);
}

int32_t asI32(const Json& v, const char* what) {
    // is_number_integer is true for unsigned values as well, so they are kept out here: one above
    // the int64_t range would wrap when read as signed. A parsed -7 takes this branch, a parsed 7
    // the next one, and 2147483648 fits neither and is refused.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        int64_t x = v.get<int64_t>();
        if (x >= INT32_MIN && x <= INT32_MAX) return int32_t(x);
    } else if (v.is_number_unsigned() && v.get<uint64_t>() <= uint64_t(INT32_MAX)) {
        return int32_t(v.get<uint64_t>());
    }
    wrong(what);
}

double asDouble(const Json& v, const char* what) {
    // The JSON writer puts null for a NaN or an infinity, so a replay encoded with one is refused
    // here when it is read back.
    if (!v.is_number()) wrong(what);
    double x = v.is_number_float() ? v.get<double>() : v.is_number_unsigned() ? double(v.get<uint64_t>())
                                                                              : double(v.get<int64_t>());
    if (!std::isfinite(x)) wrong(what);
    return x;
}

float asFloat(const Json& v, const char* what) {
    double x = asDouble(v, what);
    // Checked while still a double, since converting a value outside the float range is undefined.
    // 1e39 is refused, the largest float being about 3.4e38.
    if (std::fabs(x) > double(std::numeric_limits<float>::max())) wrong(what);
    return float(x);
}

std::string asString(const Json& v, const char* what) {
    if (!v.is_string()) wrong(what);
    return v.get<std::string>();
}

bool asBool(const Json& v, const char* what) {
    if (!v.is_boolean()) wrong(what);
    return v.get<bool>();
}

// A list of exactly `n` entries (any length when n is 0).
const Json& list(const Json& v, size_t n, const char* what) {
    if (!v.is_array() || (n && v.size() != n)) wrong(what);
    return v;
}

const Json& array(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_array()) throw std::runtime_error(std::string("no \"") + key + "\" list");
    return *it;
}

}  // namespace

double Replay::frameSeconds(uint64_t f) const {
    double s = frameTimes.empty() ? 1.0 / 60.0 : frameTimes.front().seconds;
    // Each entry holds from its frame until the next entry, so the list must be in ascending frame
    // order for the early break to be right. With entries {0, 0.016} and {100, 0.033}, frame 99
    // gives 0.016 and frame 100 gives 0.033. A frame before the first entry gets the first entry's
    // time, and an empty list gives 1/60.
    for (const FrameTime& t : frameTimes) {
        if (t.frame > f) break;
        s = t.seconds;
    }
    return s;
}

std::string encode(const Replay& r) {
    // The ordered JSON type keeps keys in the order they are set here, so equal replays give equal
    // text and equal check sums.
    Json j;
    j["game"] = "rampwright";
    j["version"] = r.version;
    j["seed"] = r.seed;
    j["level"] = r.level;
    j["car"] = r.car;
    j["scene"] = r.scene;
    j["platform"] = r.android ? "android" : "desktop";
    j["online"] = r.online;
    j["clock"] = {r.clock.time, r.clock.realTime, r.clock.physicsAccum, r.clock.frames, r.clock.timeScale,
                  r.clock.targetFrameRate};
    j["random"] = r.random;
    // Made an object up front so that no preferences are written as {}. A plain Json would come
    // out as null, which decode refuses; the lists below start as arrays for the same reason.
    Json prefs = Json::object();
    for (const auto& [k, v] : r.prefs) prefs[k] = v;
    j["prefs"] = prefs;
    j["volume"] = r.volume;
    j["sky"] = r.sky;
    j["frames"] = r.frames;
    Json times = Json::array();
    for (const FrameTime& t : r.frameTimes) times.push_back({t.frame, t.seconds});
    j["frameTimes"] = times;
    Json presses = Json::array();
    for (const Press& p : r.presses) presses.push_back({p.frame, p.path});
    j["presses"] = presses;
    // [point, throttle, steer, brake, nitro, handbrake]
    Json inputs = Json::array();
    // The two switches are written as 0 or 1, and decode takes any non-zero integer as on.
    for (const InputSample& s : r.inputs)
        inputs.push_back({s.point, s.throttle, s.steer, s.brake, int(s.nitro), int(s.handbrake)});
    j["inputs"] = inputs;
    j["runStartFrame"] = r.runStartFrame;
    Json poses = Json::array();
    for (const Pose& p : r.poses) poses.push_back({p.x, p.y, p.z, p.qx, p.qy, p.qz, p.qw});
    j["poses"] = poses;
    j["finished"] = r.finished;
    j["runSeconds"] = r.runSeconds;
    // The run figures are held as JSON text and embedded as an object, not as a quoted string.
    // Text that is not valid JSON makes parse throw out of encode, and anything but an object
    // would be refused by decode.
    j["run"] = r.run.empty() ? Json::object() : Json::parse(r.run);
    std::string body = j.dump();
    // The check sum and the length cover the body alone, without this line or its newline.
    std::string out = std::string(kMagic) + " " + std::to_string(Replay::kFormat) + " " +
                      std::to_string(crcOf(body)) + " " + std::to_string(body.size()) + "\n";
    return out + body;
}

std::string decode(std::string_view bytes, Replay& out) {
    size_t eol = bytes.find('\n');
    // The length limit turns away a file whose first newline comes late before its start is copied
    // into the stream.
    if (eol == std::string_view::npos || eol > 80) return "not a replay (no header line)";
    std::istringstream head{std::string(bytes.substr(0, eol))};
    std::string magic;
    long long format = -1;
    unsigned long long crc = 0, length = 0;
    head >> magic >> format >> crc >> length;
    // Looked at before the state of the stream, so a foreign file is called "not a replay" and
    // only one that starts with the right word is called damaged.
    if (magic != kMagic) return "not a replay";
    if (!head) return "damaged: the header line cannot be read";
    if (format != Replay::kFormat)
        return "written in replay format " + std::to_string(format) + ", this game reads format " +
               std::to_string(Replay::kFormat);
    std::string_view body = bytes.substr(eol + 1);
    // The size must match exactly: a body cut short by one byte is refused, and so is one with a
    // byte added. Doing this first also keeps the length within what crcOf can pass to zlib.
    if (length > kMaxBody || body.size() != length)
        return "damaged: " + std::to_string(body.size()) + " bytes of run data where the header says " +
               std::to_string(length);
    if (crcOf(body) != crc) return "damaged: its check sum does not match its contents";

    // With false as the last argument a syntax error gives a discarded value instead of an
    // exception, which matters because this call stands outside the try block.
    Json j = Json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return "damaged: the run data is not readable";
    try {
        if (asString(field(j, "game"), "\"game\"") != "rampwright") return "not a replay of this game";
        Replay r;
        r.version = asString(field(j, "version"), "\"version\"");
        // Compared before the remaining fields are read, so a replay from another version is
        // reported as such even if its fields differ from those expected below.
        if (r.version != RW_VERSION)
            return "recorded by version " + r.version + " of the game; this is version " RW_VERSION
                   " and cannot replay it exactly";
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
        if (!(r.clock.time >= 0 && r.clock.realTime >= 0 && r.clock.physicsAccum >= 0 &&
              r.clock.physicsAccum < 1 && r.clock.timeScale >= 0 && r.clock.timeScale <= 100))
            throw std::runtime_error("its clock is out of range");
        const Json& rnd = list(field(j, "random"), 4, "\"random\"");
        for (size_t i = 0; i < 4; ++i) r.random[i] = asU64(rnd[i], "\"random\"");
        auto pit = j.find("prefs");
        if (pit == j.end() || !pit->is_object()) throw std::runtime_error("no \"prefs\"");
        // Values must be integers that fit 32 bits, as in the preference store; a fraction or a
        // larger number refuses the whole file.
        for (auto& [k, v] : pit->items()) r.prefs.emplace_back(k, asI32(v, "a stored value"));
        r.volume = asFloat(field(j, "volume"), "\"volume\"");
        r.sky = asString(field(j, "sky"), "\"sky\"");
        r.frames = asU64(field(j, "frames"), "\"frames\"");
        if (r.frames > Replay::kMaxFrames) throw std::runtime_error("it claims more frames than any run has");
        for (const Json& t : array(j, "frameTimes")) {
            const Json& e = list(t, 2, "a frame time");
            FrameTime ft{asU64(e[0], "a frame time"), asDouble(e[1], "a frame time")};
            // Zero is refused along with negative times, so each listed frame moves time forward;
            // 1/60 passes and 1.5 does not.
            if (!(ft.seconds > 0 && ft.seconds <= 1)) throw std::runtime_error("a frame time is out of range");
            r.frameTimes.push_back(ft);
        }
        // Values in braces are evaluated left to right, so list has confirmed two entries before
        // p[1] is read. Indexing a constant JSON array past its end is undefined.
        for (const Json& p : array(j, "presses")) r.presses.push_back({asU64(list(p, 2, "a tap")[0], "a tap"), asString(p[1], "a tap")});
        for (const Json& s : array(j, "inputs")) {
            const char* what = "an input";
            // Called only for its check, which has to come before the indexing below.
            list(s, 6, what);
            r.inputs.push_back({asU64(s[0], what), asFloat(s[1], what), asFloat(s[2], what), asFloat(s[3], what),
                                asI32(s[4], what) != 0, asI32(s[5], what) != 0});
        }
        r.runStartFrame = asU64(field(j, "runStartFrame"), "\"runStartFrame\"");
        for (const Json& p : array(j, "poses")) {
            const char* what = "a pose";
            list(p, 7, what);
            r.poses.push_back({asFloat(p[0], what), asFloat(p[1], what), asFloat(p[2], what), asFloat(p[3], what),
                               asFloat(p[4], what), asFloat(p[5], what), asFloat(p[6], what)});
        }
        r.finished = asBool(field(j, "finished"), "\"finished\"");
        r.runSeconds = asDouble(field(j, "runSeconds"), "\"runSeconds\"");
        auto rit = j.find("run");
        if (rit == j.end() || !rit->is_object()) throw std::runtime_error("no \"run\" figures");
        r.run = rit->dump();
        // The caller's replay is assigned only here, after every check has passed, so a refused
        // file leaves it as it was.
        out = std::move(r);
    } catch (const std::exception& e) {
        return std::string("damaged: ") + e.what();
    }
    return {};
}

std::string readReplay(const std::string& path, Replay& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return path + ": cannot be read: " + std::strerror(errno);
    std::ostringstream all;
    all << in.rdbuf();
    // An empty file leaves the text empty and is reported by decode as having no header line.
    std::string err = decode(all.str(), out);
    return err.empty() ? err : path + ": " + err;
}

std::string writeFileSafely(const std::string& path, std::string_view bytes) {
    namespace fs = std::filesystem;
    // A failure to create the directories is not reported from here; it shows when the open below
    // fails.
    std::error_code ec;
    fs::path target(path);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Kept beside the target because a rename cannot cross file systems. Until that rename the old
    // file stays whole under its own name.
    const std::string tmp = path + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return tmp + ": " + std::strerror(errno);
    size_t done = 0;
    // write may take only part of the data, so each pass goes on from the count already done. A
    // call interrupted by a signal is repeated.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // The message is built before close and unlink, since either may change errno.
            std::string err = tmp + ": " + std::strerror(errno);
            ::close(fd);
            ::unlink(tmp.c_str());
            return err;
        }
        done += size_t(n);
    }
    const bool synced = ::fsync(fd) == 0;
    // Saved at once because close may overwrite errno. The file is closed even when the sync
    // failed, so the descriptor does not leak.
    const int syncErr = errno;
    const bool closed = ::close(fd) == 0;
    // The new file must not take the target's name until its bytes are on disk; otherwise a power
    // loss could leave a complete name with incomplete contents.
    if (!synced || !closed) {
        std::string err = tmp + ": " + std::strerror(synced ? errno : syncErr);
        ::unlink(tmp.c_str());
        return err;
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::string err = path + ": " + std::strerror(errno);
        ::unlink(tmp.c_str());
        return err;
    }
    // The rename itself is on disk once the directory is.
    std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // Done as far as possible: the new file is already in place, so a failure here does not make
    // the write a failure.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return {};
}

}  // namespace replays
