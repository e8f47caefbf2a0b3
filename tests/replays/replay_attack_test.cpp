// Replays and best runs put in the game's way: well-signed files that claim
// absurd runs or nest without end, FIFOs and huge sparse files where a best
// run should be, planted links, a run steered by driver operations, and a
// second, read-only copy of the game. The game starts and plays normally,
// says what it refused, and writes nothing it should not.

#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/widgets/text.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "progress/progress_keys.h"
#include "replays/ghost.h"
#include "replays/replay_file.h"
#include "replays/run_player.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"

namespace fs = std::filesystem;

namespace {

using replays::Replay;
using Json = nlohmann::ordered_json;

// A header that matches `body`: what a careful attacker writes.
std::string sign(const std::string& body) {
    // The inner call gives zlib's starting value. The checksum and the size cover the body alone,
    // so the header line can be padded later without making either of them wrong.
    uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    return "RWREPLAY " + std::to_string(Replay::kFormat) + " " + std::to_string(crc) + " " +
           std::to_string(body.size()) + "\n" + body;
}

// A sound replay of this version: 600 frames of 1/60 s.
Replay plainRun() {
    // The one frame time, set at frame 0, holds for all 600 frames: 10 s in all, with the 9.5 s
    // run inside it. The helpers below search the encoded text for this exact `run` and for the
    // lists and stored values left empty here, so filling one of them in breaks those helpers.
    Replay r;
    r.version = RW_VERSION;
    r.scene = "GamePlay";
    r.frames = 600;
    r.frameTimes = {{0, 1.0 / 60.0}};
    r.finished = true;
    r.runSeconds = 9.5;
    r.run = R"({"finished":true})";
    return r;
}

// The body of `r`, changed by `edit`, signed again.
std::string edited(const Replay& r, const std::function<void(Json&)>& edit) {
    // Signing again after the edit matters: with the old checksum every edited case would be
    // refused for its header, and the limit under test would never be reached.
    const std::string bytes = replays::encode(r);
    Json j = Json::parse(bytes.substr(bytes.find('\n') + 1));
    edit(j);
    return sign(j.dump());
}

// `depth` lists inside the run's figures: {"run":{"a":[[...]]}}.
std::string nestedRun(size_t depth) {
    const std::string bytes = replays::encode(plainRun());
    std::string body = bytes.substr(bytes.find('\n') + 1);
    const std::string run = R"("run":{"finished":true})";
    // A depth of 2 turns the figures into {"a":[[]]}. Working on the text avoids building a deeply
    // nested Json object here. If the expected text is not there, `find` gives npos and `replace`
    // throws, so the helper cannot quietly return an unchanged run.
    size_t at = body.find(run);
    body.replace(at, run.size(), "\"run\":{\"a\":" + std::string(depth, '[') + std::string(depth, ']') + "}");
    return sign(body);
}

// A plain run with `n` entries in its list `list`, written as text (fast
// to make and to read).
std::string entries(const char* list, const std::string& entry, size_t n) {
    const std::string bytes = replays::encode(plainRun());
    std::string body = bytes.substr(bytes.find('\n') + 1), all;
    all.reserve(n * (entry.size() + 1));
    // The comma goes before each entry but the first: three entries of [0] become [0],[0],[0].
    for (size_t i = 0; i < n; ++i) (all += i ? "," : "") += entry;
    // The list must be empty in the plain run, since its empty form is the text that gets
    // replaced; a list name that is not found makes `replace` throw.
    const std::string empty = "\"" + std::string(list) + "\":[]";
    body.replace(body.find(empty), empty.size(), "\"" + std::string(list) + "\":[" + all + "]");
    return sign(body);
}

void put(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified. Sorting lets the tests compare whole lists
    // and take the first name.
    std::sort(names.begin(), names.end());
    return names;
}

size_t countStarting(const std::vector<std::string>& names, const std::string& prefix) {
    // `rfind` from position 0 can match only at the start, so a name with the prefix further in
    // does not count.
    return size_t(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.rfind(prefix, 0) == 0; }));
}

}  // namespace

TEST(ReplayLimits, EachLimitHoldsAtItAndRefusesJustPastIt) {
    Replay at = plainRun();
    // The single frame time applies to all `n` frames, so the game time claimed is n x seconds x
    // scale.
    auto frames = [](uint64_t n, double seconds, float scale) {
        Replay r = plainRun();
        r.frames = n;
        r.frameTimes = {{0, seconds}};
        r.clock.timeScale = scale;
        return r;
    };
    // Written as text: an ordered object of that many members would take
    // the test as long as it takes a reader that does not refuse it.
    auto prefs = [](size_t n) {
        const std::string bytes = replays::encode(plainRun());
        std::string body = bytes.substr(bytes.find('\n') + 1), members;
        for (size_t i = 0; i < n; ++i) members += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":1";
        // The 10 is the length of the text "prefs":{} with its quotes. The numbered keys are all
        // different, so `n` is also the number of members a reader ends up with.
        body.replace(body.find("\"prefs\":{}"), 10, "\"prefs\":{" + members + "}");
        return sign(body);
    };
    // `n` car inputs, or actions, of names `bytes` long.
    auto name = [](size_t i, size_t bytes) {
        // The number keeps names apart and the x's fill them up: name(12, 8) is 12xxxxxx. `bytes`
        // must be at least the number of digits, or the subtraction wraps round to a huge length.
        std::string s = std::to_string(i);
        return s + std::string(bytes - s.size(), 'x');
    };
    auto inputNames = [&](size_t n, size_t bytes) {
        return edited(at, [&](Json& j) {
            // A sample is its frame followed by one value for each input name, [0,0.5,0.5] for two
            // names. Growing both together keeps the sample well formed, so only the count or the
            // length of the names can be refused.
            Json sample = Json::array({0});
            for (size_t i = 0; i < n; ++i) j["inputNames"].push_back(name(i, bytes)), sample.push_back(0.5);
            j["inputs"] = Json::array({sample});
        });
    };
    auto actionNames = [&](size_t n, size_t bytes) {
        return edited(at, [&](Json& j) {
            // Each action changes at a frame of its own, in rising order, so the order check has
            // nothing to object to.
            for (size_t i = 0; i < n; ++i) j["actions"].push_back({i, name(i, bytes), 1, 0.5, 1});
        });
    };
    // A header line padded with spaces to `bytes`.
    constexpr size_t kHeaderBytes = 80;
    auto header = [](size_t bytes) {
        std::string signed_ = sign(replays::encode(plainRun()).substr(replays::encode(plainRun()).find('\n') + 1));
        const size_t eol = signed_.find('\n');
        // The spaces go in before the newline, which then stands at index `bytes`; the body and
        // its checksum stay as they were. `bytes` must not be less than the header's own length,
        // as the difference is unsigned.
        signed_.insert(eol, bytes - eol, ' ');
        return signed_;
    };
    // The body is one object (1), the figures a second (2), then the lists.
    const size_t listsAtLimit = Replay::kMaxNesting - 2;
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // "" when it must be read
    };
    // Most limits come as a pair, the last value accepted and the first refused, so a limit off by
    // one fails on one side. Half-second frames show the run length: 21,600 x 0.5 s is 10,800 s,
    // three hours, and one frame more is 10,800.5 s. At double speed 10,800 frames already fill
    // it, so the limit is on game time and not on real time. The 648,000 frames at scale 100 must
    // be refused for their length, not for their number.
    const Case cases[] = {
        {"a plain run", replays::encode(at), ""},
        {"figures nested to the limit", nestedRun(listsAtLimit), ""},
        {"figures nested one past it", nestedRun(listsAtLimit + 1), "nested deeper than"},
        {"figures nested 100,000 deep", nestedRun(100'000), "nested deeper than"},
        {"three hours of half-second frames", replays::encode(frames(21'600, 0.5, 1)), ""},
        {"a frame more", replays::encode(frames(21'601, 0.5, 1)), "longer run"},
        {"an hour and a half at double speed", replays::encode(frames(10'800, 0.5, 2)), ""},
        {"a frame more at double speed", replays::encode(frames(10'801, 0.5, 2)), "longer run"},
        {"1 s frames at time scale 100", replays::encode(frames(648'000, 1, 100)), "longer run"},
        {"frames of a second", replays::encode(frames(600, 1, 1)), ""},
        {"frames of a little more", replays::encode(frames(600, 1.000001, 1)), "frame time is out of range"},
        {"frames of no time", replays::encode(frames(600, 0, 1)), "frame time is out of range"},
        {"the most stored values", prefs(Replay::kMaxPrefs), ""},
        {"one more", prefs(Replay::kMaxPrefs + 1), "more than 256 members"},
        {"200,000 stored values", prefs(200'000), "more than 256 members"},
        {"frame times out of order",
         edited(at, [](Json& j) { j["frameTimes"] = Json::parse("[[5,0.01],[5,0.02]]"); }), "out of order"},
        {"a negative seed", edited(at, [](Json& j) { j["seed"] = -1; }), "\"seed\""},
        {"a negative frame count", edited(at, [](Json& j) { j["frames"] = -600; }), "\"frames\""},
        {"a byte after the body", replays::encode(at) + " ", "bytes of run data"},
        {"the most driver operations",
         edited(at, [](Json& j) { j["driven"] = std::vector<std::string>(Replay::kMaxDriven, "call X y"); }), ""},
        {"a list of driver operations too long",
         edited(at, [](Json& j) { j["driven"] = std::vector<std::string>(Replay::kMaxDriven + 1, "call X y"); }),
         "\"driven\""},
        {"three hours of frames", replays::encode(frames(Replay::kMaxFrames, 1.0 / 60, 1)), ""},
        {"a frame more than three hours", replays::encode(frames(Replay::kMaxFrames + 1, 1.0 / 60, 1)),
         "more frames"},
        {"the largest track", edited(at, [](Json& j) { j["track"] = std::string(Replay::kMaxTrackText, 't'); }), ""},
        {"a larger track", edited(at, [](Json& j) { j["track"] = std::string(Replay::kMaxTrackText + 1, 't'); }),
         "larger than a track"},
        {"a header line of the longest", header(kHeaderBytes), ""},
        {"a header line a byte longer", header(kHeaderBytes + 1), "no header line"},
        {"the most car inputs", inputNames(Replay::kMaxInputNames, 8), ""},
        {"a car input more", inputNames(Replay::kMaxInputNames + 1, 8), "more car inputs"},
        {"a car input named twice", edited(at, [](Json& j) { j["inputNames"] = {"steer", "steer"}; }), "twice"},
        {"a car input of the longest name", inputNames(1, Replay::kMaxNameBytes), ""},
        {"a car input of a longer name", inputNames(1, Replay::kMaxNameBytes + 1), "an input name"},
        {"an input of a value too few",
         edited(at, [](Json& j) { j["inputNames"] = {"steer", "brake"}, j["inputs"] = Json::parse("[[0,1]]"); }),
         "an input is not"},
        {"the most taps", entries("presses", "[0,\"/A\"]", Replay::kMaxPresses), ""},
        {"a tap more", entries("presses", "[0,\"/A\"]", Replay::kMaxPresses + 1), "more taps"},
        {"the most actions", actionNames(Replay::kMaxActions, 8), ""},
        {"an action more", actionNames(Replay::kMaxActions + 1, 8), "more actions"},
        {"an action of the longest name", actionNames(1, Replay::kMaxNameBytes), ""},
        {"an action of a longer name", actionNames(1, Replay::kMaxNameBytes + 1), "a change of an action"},
        {"an action moved past its travel",
         edited(at, [](Json& j) { j["actions"] = Json::parse("[[0,\"nitro\",1,1.0001,0]]"); }),
         "a change of an action"},
        {"changes of actions out of order",
         edited(at, [](Json& j) { j["actions"] = Json::parse("[[5,\"nitro\",1,0,0],[4,\"nitro\",0,0,0]]"); }),
         "out of order"},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string err = replays::decode(c.bytes, out);
        // `decode` returns its complaint as text, empty when the replay was read. The first
        // character tells which of the two a case expects.
        if (*c.says == 0) {
            EXPECT_EQ(err, "") << c.what;
            // Whatever can be read must also be fit to write again, including replays that sit
            // exactly on a limit.
            EXPECT_NO_THROW((void)replays::encode(out)) << c.what;
        } else {
            // The reason is checked as well as the refusal; otherwise a case could pass because
            // some other check turned the file down first.
            EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
        }
    }
    // What the file says comes back as it was.
    Replay android = plainRun();
    android.android = true;
    android.online = false;
    android.driven = {"call PlayGame starmisssion"};
    Replay back;
    ASSERT_EQ(replays::decode(replays::encode(android), back), "");
    EXPECT_TRUE(back.android);
    EXPECT_FALSE(back.online);
    EXPECT_EQ(back.driven, android.driven);
    // `back` still holds the replay read before, with the flag set and one driver operation.
    // Reading into it again must replace both, not add to them.
    ASSERT_EQ(replays::decode(replays::encode(plainRun()), back), "");
    EXPECT_FALSE(back.android);
    EXPECT_TRUE(back.driven.empty());
    // Figures deeper than a replay may hold are not written out either.
    Replay deep = plainRun();
    // The figures are held as text, so nothing limits their depth until `encode` looks at them.
    deep.run = "{\"a\":" + std::string(100'000, '[') + std::string(100'000, ']') + "}";
    EXPECT_THROW((void)replays::encode(deep), std::runtime_error);
}

TEST(ReplayLimits, TheLongestListsOfInputAreReadAndOneEntryMoreIsRefused) {
#ifdef RW_SANITIZED_BUILD
    GTEST_SKIP() << "lists of millions of entries: the release build reads them";
#endif
    struct Case {
        const char* what;
        const char* list;
        const char* entry;
        size_t limit;
        const char* says;
    };
    // Each entry is the shortest that is valid. The plain run has no car inputs, so a sample is
    // only its frame, and the changes all name one action, which keeps the limit on action names
    // out of play. Repeating frame 0 is allowed in these lists, whereas two frame times at one
    // frame are refused.
    const Case cases[] = {
        {"input changes", "inputs", "[0]", Replay::kMaxInputs, "more input changes"},
        {"changes of actions", "actions", "[0,\"a\",0,0,0]", Replay::kMaxActionChanges, "more changes of actions"},
    };
    for (const Case& c : cases) {
        Replay out;
        EXPECT_EQ(replays::decode(entries(c.list, c.entry, c.limit), out), "") << "the most " << c.what;
        std::string err = replays::decode(entries(c.list, c.entry, c.limit + 1), out);
        EXPECT_NE(err.find(c.says), std::string::npos) << "one more of " << c.what << ": " << err;
    }
}

TEST(ReplayLimits, TheFrameTimeOfEachFrameIsTheLastChangeBeforeIt) {
    Replay r = plainRun();
    // The times at frames 10 and 11 make a stretch one frame long, which a lookup off by one would
    // miss. A change applies from its own frame on: frame 9 still has 0.02 and frame 10 has 0.03.
    // Frame 100000 lies past the run's 600 frames and gets the last time.
    r.frameTimes = {{0, 0.02}, {10, 0.03}, {11, 0.04}, {500, 0.05}};
    const std::pair<uint64_t, double> want[] = {{0, 0.02}, {9, 0.02}, {10, 0.03}, {11, 0.04},
                                                {499, 0.04}, {500, 0.05}, {100000, 0.05}};
    for (const auto& [frame, seconds] : want) EXPECT_EQ(r.frameSeconds(frame), seconds) << frame;
}

TEST(BestRuns, DamagedOnesAreMovedAsideOnceAndTheGameStartsNormally) {
    TempDir dir;
    const fs::path replays = fs::path(dir.path) / "replays";
    fs::create_directories(replays);
    auto best = [&](int level) { return fs::path(replays::RunRecorder::bestFile(dir.path, level)); };
    // The menu reads every best run on its first frame.
    put(best(0), nestedRun(100'000));
    // Opening a FIFO for reading normally waits until something opens it for writing, which
    // nothing does here. A game that simply opened the file would hang on its first frame.
    ASSERT_EQ(::mkfifo(best(1).c_str(), 0644), 0);
    // 20 GB that take no disk.
    std::ofstream(best(2)).flush();
    // Growing the empty file sets its size without writing any data. A reader that took the whole
    // file into memory would need 20 GB for it.
    fs::resize_file(best(2), uintmax_t(20) << 30);
    // The size given, 5, is right for the body and the checksum of 0 is wrong, so the size alone
    // cannot give this file away.
    put(best(3), "RWREPLAY " + std::to_string(Replay::kFormat) + " 0 5\nhello");
    Replay foreign = plainRun();
    foreign.version = "0.0.1";
    put(best(4), replays::encode(foreign));

    // Each command gives one answer, so the log is the second. Three steps take the game past the
    // first frame, where the best runs are read.
    DriverRun first = runHeadless({"--data-dir", dir.path}, {"step 3", "log"});
    ASSERT_EQ(first.answers.size(), 2u) << first.stderrText;
    EXPECT_EQ(first.exitCode, 0);
    const std::string log = first.answers[1].dump();
    for (int level : {0, 1, 2, 3}) {
        const std::string name = best(level).filename().string();
        EXPECT_NE(log.find("best run damaged (" + best(level).string()), std::string::npos) << name << ": " << log;
        // `symlink_status` does not follow links, so anything still standing at the path counts as
        // present, even a link that leads nowhere.
        EXPECT_FALSE(fs::exists(fs::symlink_status(best(level)))) << name;
        // Exactly one renamed file for each shows that the damaged run was kept under another
        // name, neither deleted nor moved twice.
        EXPECT_EQ(countStarting(namesIn(replays), name + ".damaged-"), 1u) << name;
    }
    // Another version's best run is sound: kept until a finish replaces it.
    EXPECT_NE(log.find("best run not used: " + best(4).string() + ": recorded by version 0.0.1"), std::string::npos)
        << log;
    EXPECT_TRUE(fs::exists(best(4)));

    // The same folder again: with the damaged files out of the way, a second start has nothing to
    // report.
    DriverRun second = runHeadless({"--data-dir", dir.path}, {"step 3", "log"});
    ASSERT_EQ(second.answers.size(), 2u) << second.stderrText;
    EXPECT_EQ(second.answers[1].dump().find("best run damaged"), std::string::npos) << second.answers[1].dump();
}

TEST(BestRuns, ARunSteeredByDriverOperationsIsKeptButNeverReplayedOrBest) {
    TempDir dir;
    const fs::path replays = fs::path(dir.path) / "replays", victim = fs::path(dir.path) / "victim";
    fs::create_directories(replays);
    // Both links lead to this file. A write that opened either temporary name and followed the
    // link would replace its text, which is read back after the session.
    put(victim, "precious");
    // Links planted under the temporary names of the best run and the
    // settings, and a half-written run a killed copy left behind.
    fs::create_symlink(victim, replays::RunRecorder::bestFile(dir.path, 0) + ".new");
    fs::create_symlink(victim, dir.path + "/settings.conf.tmp");
    // This name also starts with run-, so if it were left in place the count of runs after the
    // session would be two instead of one.
    put(replays / "run-20260101-000000-000-level-00.rwreplay.new", "half");

    // The commands go through the menu to level 0, switch the autopilot on before the car is
    // chosen and start the mission by a direct call in place of the dialog's button. That call is
    // what marks the run as steered by a driver operation. Changing a setting on the way makes the
    // game write its settings file, whose temporary name is one of the links.
    const std::vector<std::string> session = {
        "step 1", "press /Canvas/MainPanel/PlayerModeButton", "press /Canvas/LevelPanal/Level0",
        "until scene=GamePlay 10 scene", "step 1", "autopilot on", "press /Canvas/CarSelectionPanel/SelectButton",
        "config set vsync false", "call PlayGame starmisssion", "until activeInHierarchy=true 150 get /Canvas/CompletePanel", "run"};
    DriverRun driven = runHeadless({"--data-dir", dir.path, "--config", dir.path + "/settings.conf"}, session);
    ASSERT_EQ(driven.answers.size(), session.size()) << driven.stderrText;
    // Every answer is checked, since a step that failed early would leave no run to judge and make
    // the later checks misleading.
    for (const auto& a : driven.answers) EXPECT_TRUE(a.value("ok", false)) << a.dump();
    EXPECT_NE(driven.rawLines.back().find("\"finished\":true"), std::string::npos) << driven.rawLines.back();

    EXPECT_EQ(readAll(victim), "precious");
    // The setting must reach the real file although its temporary name was already taken by a
    // link.
    EXPECT_EQ(readAll(dir.path + "/settings.conf").find("vsync = false") != std::string::npos, true);
    const std::vector<std::string> names = namesIn(replays);
    EXPECT_EQ(countStarting(names, "best-"), 0u) << ::testing::PrintToString(names);
    ASSERT_EQ(countStarting(names, "run-"), 1u) << ::testing::PrintToString(names);
    // The list is sorted, and best- names, which would come ahead of run- names, were just shown
    // to be absent, so the first name is the run's.
    const std::string runFile = (replays / names.front()).string();
    EXPECT_EQ(runFile.find(".new"), std::string::npos) << runFile;

    DriverRun replayed = runHeadless({"--replay", runFile}, {});
    // The refusal comes before any driver output: exit code 2, nothing on standard output, and the
    // offending operation named on standard error.
    EXPECT_EQ(replayed.exitCode, 2) << replayed.stderrText;
    EXPECT_TRUE(replayed.rawLines.empty());
    EXPECT_NE(replayed.stderrText.find("changed by driver operations a replay cannot repeat (call PlayGame starmisssion)"),
              std::string::npos)
        << replayed.stderrText;
}

namespace {

// Level 0 driven by the autopilot, from the car selection to the run's end,
// the run's frames of `dt(frame)` real seconds.
bool driveLevelZero(GameHarness& h, replays::RunRecorder& recorder,
                    const std::function<double(int)>& dt = [](int) { return 1.0 / 60.0; }) {
    // The level is picked through the stored preference, which has to be written before the scene
    // is loaded.
    h.engine().prefs().setInt("level_number", 0);
    h.load("GamePlay");
    h.step(3);
    if (!h.press("/Canvas/CarSelectionPanel/SelectButton")) return false;
    h.step(2);
    // The autopilot goes on before the mission starts, so it drives from the start. With no
    // autopilot in the scene the run goes on undriven, and the frame limit below ends the wait.
    if (Autopilot* a = Autopilot::current(h.engine())) a->setOn(true);
    if (!h.press("/Canvas/MissionDialog/StartButton")) return false;
    // Counting from here means that a run ended earlier on the same recorder is not taken for this
    // one.
    const int before = recorder.runsEnded();
    // The limit stops a car that never finishes from hanging the test: 20,000 frames of 1/60 s are
    // about 333 s of driving. `dt` is given frames counted from this loop, not from the loading of
    // the scene.
    for (int f = 0; f < 20000 && recorder.runsEnded() == before; ++f) h.step(1, dt(f));
    return recorder.runsEnded() != before;
}

}  // namespace

TEST(BestRuns, TheReadOnlyCopyWritesNothingAndTheSavingCopyClearsLeftovers) {
    TempDir dir;
    const fs::path replays = replays::RunRecorder::replayDir(dir.path);
    fs::create_directories(replays);
    put(replays / "best-level-00.rwreplay.new", "half");
    HarnessOptions o;
    o.dataDir = dir.path;
    // The order matters: the first harness takes the folder for saving, and the second, on the
    // same folder, may then only read it.
    GameHarness saving(o);
    GameHarness second(o);  // the folder is the first copy's
    replays::TrackedRunWatch watch;
    {
        replays::RunRecorder readOnly(second.engine(), watch, dir.path);
        // Not its leftover to clear: the saving copy may be writing it.
        EXPECT_EQ(namesIn(replays), std::vector<std::string>{"best-level-00.rwreplay.new"});
        second.engine().setSessionTap(&readOnly);
        ASSERT_TRUE(driveLevelZero(second, readOnly));
        // The engine was given a pointer to the recorder, and it outlives this block. The tap is
        // taken off before the recorder is destroyed, so that no pointer to a dead object stays
        // behind.
        second.engine().setSessionTap(nullptr);
        ASSERT_NE(readOnly.lastRun(), nullptr);
        EXPECT_TRUE(readOnly.lastRun()->finished);
        // The best of this session shows, but nothing is on disk.
        EXPECT_TRUE(readOnly.lastRunWasBest());
        EXPECT_TRUE(readOnly.best(0).has_value());
        EXPECT_EQ(readOnly.lastFile(), "");
        EXPECT_EQ(namesIn(replays), std::vector<std::string>{"best-level-00.rwreplay.new"});
    }
    // Creating the recorder of the copy that saves is enough to clear the half-written file; no
    // run has to be driven first.
    replays::RunRecorder writer(saving.engine(), watch, dir.path);
    EXPECT_TRUE(namesIn(replays).empty()) << ::testing::PrintToString(namesIn(replays));
    // Two copies finishing in the same millisecond name their runs apart.
    saving.engine().setSessionTap(&writer);
    ASSERT_TRUE(driveLevelZero(saving, writer));
    saving.engine().setSessionTap(nullptr);
    // The process id in the name is what keeps two running copies from choosing the same file.
    EXPECT_NE(writer.lastFile().find("-" + std::to_string(::getpid()) + "-"), std::string::npos) << writer.lastFile();
    EXPECT_TRUE(fs::exists(replays::RunRecorder::bestFile(dir.path, 0)));
}

TEST(BestRuns, EveryFrameTimeIsRecordedATieIsNoNewBestAndFiguresMustMatch) {
    GameHarness h;
    replays::TrackedRunWatch watch;
    // An empty data folder: this recorder works with nothing to read or write on disk.
    replays::RunRecorder recorder(h.engine(), watch, "");
    h.engine().setSessionTap(&recorder);
    // A window's frames: runs of 1/60 s and of 1/50 s.
    auto uneven = [](int f) { return f % 40 < 20 ? 1.0 / 60.0 : 1.0 / 50.0; };
    ASSERT_TRUE(driveLevelZero(h, recorder, uneven));
    // A copy, since the run is used as the reference for the games and replays further down.
    const Replay first = *recorder.lastRun();
    ASSERT_TRUE(first.finished);
    EXPECT_TRUE(recorder.lastRunWasBest());
    ASSERT_GT(first.frameTimes.size(), 4u);
    // An entry is a change: it must differ from the one before it and come at a later frame, so
    // there are no entries that merely repeat the current time.
    for (size_t i = 1; i < first.frameTimes.size(); ++i) {
        EXPECT_NE(first.frameTimes[i].seconds, first.frameTimes[i - 1].seconds) << i;
        EXPECT_GT(first.frameTimes[i].frame, first.frameTimes[i - 1].frame) << i;
    }
    h.engine().setSessionTap(nullptr);
    // The same run in a fresh game against a kept best run of exactly its
    // time is no new best; against one a thousandth slower it is.
    for (double kept : {first.runSeconds, first.runSeconds + 0.001}) {
        TempDir dir;
        fs::create_directories(replays::RunRecorder::replayDir(dir.path));
        Replay best = plainRun();
        best.runSeconds = kept;
        const std::string bestFile = replays::RunRecorder::bestFile(dir.path, 0);
        // The best run has to be on disk before the game and its recorder are made, so that they
        // find it as the one to beat. It carries this build's version, without which it would not
        // be used.
        put(bestFile, replays::encode(best));
        HarnessOptions o;
        o.dataDir = dir.path;
        GameHarness again(o);
        replays::TrackedRunWatch w;
        replays::RunRecorder r(again.engine(), w, dir.path);
        again.engine().setSessionTap(&r);
        ASSERT_TRUE(driveLevelZero(again, r, uneven));
        again.engine().setSessionTap(nullptr);
        // Exact equality is meant. The same level driven with the same frame times must give the
        // same time to the last bit, or the tie below would be a matter of luck.
        ASSERT_EQ(r.lastRun()->runSeconds, first.runSeconds);
        const bool tie = kept == first.runSeconds;
        EXPECT_EQ(r.lastRunWasBest(), !tie) << kept;
        // On a tie the new-best sign must be missing altogether; otherwise it must exist.
        EXPECT_EQ(again.path("/Canvas/CompletePanel/NewBest") == nullptr, tie) << kept;
        Replay onDisk;
        ASSERT_EQ(replays::readReplay(bestFile, onDisk), "");
        EXPECT_EQ(onDisk.runSeconds, tie ? kept : first.runSeconds);
    }

    // Plays a replay in a new game and returns the label seen after the first frame. `problem`
    // ends up empty if the run was repeated exactly, and otherwise holds the first reason found: a
    // refusal to begin, then a divergence, then figures that differ.
    auto replay = [](const Replay& r, std::string& problem, bool label) {
        HarnessOptions o;
        // The new game must start from the recorded seed to have the same random numbers as the
        // recorded one.
        o.seed = r.seed;
        GameHarness fresh(o);
        replays::TrackedRunWatch w;
        replays::RunPlayer player(fresh.engine(), w, r);
        player.showLabel(label);
        fresh.engine().setSessionTap(&player);
        problem = player.begin();
        std::string shown;
        for (bool firstFrame = true; problem.empty() && !player.done(); firstFrame = false) {
            // Each frame's time comes from the player, not from a clock, so the uneven recording
            // is repeated frame by frame.
            fresh.engine().runFrame(player.nextFrameSeconds());
            if (firstFrame)
                if (rw::SceneObject* l = fresh.path("/Canvas/ReplayLabel")) shown = l->component<rw::Text>()->text;
        }
        fresh.engine().setSessionTap(nullptr);
        if (problem.empty() && !player.divergence().empty()) problem = player.divergence();
        // The figures are compared as text, so a difference in the order of members or in the way
        // a number is written counts too.
        if (problem.empty() && w.figures(fresh.engine()) != r.run) problem = "other figures";
        return shown;
    };
    std::string problem;
    // Level 0 is shown as level 1: labels count from one.
    EXPECT_EQ(replay(first, problem, true), "Replay: level 1, " + replays::formatRunTime(first.runSeconds));
    EXPECT_EQ(problem, "");
    // Poses that match and figures that do not: the program says so.
    Replay otherFigures = first;
    Json run = Json::parse(otherFigures.run);
    // An added member changes the text of the figures and nothing that steers the car, so the
    // playback follows the recorded poses to the end and only the last comparison can fail.
    run["changed"] = true;
    otherFigures.run = run.dump();
    std::string said;
    replays::TrackedRunWatch w;
    HarnessOptions o;
    o.seed = first.seed;
    GameHarness fresh(o);
    replays::RunPlayer::playHeadless(fresh.engine(), w, otherFigures, said);
    EXPECT_NE(said.find("reached other figures than the recorded run"), std::string::npos) << said;
}

TEST(BestRuns, EveryLevelTileShowsItsBestTime) {
    TempDir dir;
    fs::create_directories(replays::RunRecorder::replayDir(dir.path));
    // These levels cover all three panels, with levels 9 and 10 on either side of the step from
    // the second panel to the third.
    for (int level : {0, 9, 10, 14}) {
        Replay r = plainRun();
        r.level = level;
        // Each level gets a time of its own, so a tile showing another level's best would be
        // noticed: level 9 has 69 s, shown as 1:09.00.
        r.runSeconds = 60 + level;
        put(replays::RunRecorder::bestFile(dir.path, level), replays::encode(r));
    }
    HarnessOptions o;
    o.dataDir = dir.path;
    GameHarness h(o);
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder(h.engine(), watch, dir.path);
    h.engine().setSessionTap(&recorder);
    h.load("GUI");
    h.step(2);
    h.engine().setSessionTap(nullptr);
    const std::pair<const char*, const char*> tiles[] = {
        {"/Canvas/LevelPanal/Level0", "Best 1:00.00"},   {"/Canvas/LevelPanel2/Level9", "Best 1:09.00"},
        {"/Canvas/levelPanel3/Level10", "Best 1:10.00"}, {"/Canvas/levelPanel3/Level14", "Best 1:14.00"},
        {"/Canvas/levelPanel3/Level11", nullptr},
    };
    for (auto [tile, shows] : tiles) {
        rw::SceneObject* t = h.path(std::string(tile) + "/BestTime");
        // A level without a best run has no time object at all, rather than one with empty text.
        if (!shows) {
            EXPECT_EQ(t, nullptr) << tile;
            continue;
        }
        ASSERT_NE(t, nullptr) << tile;
        EXPECT_EQ(t->component<rw::Text>()->text, shows) << tile;
    }
}

TEST(BestRuns, TheMissionsListShowsEveryLevelsGoalAndItsBestTime) {
    TempDir dir;
    fs::create_directories(replays::RunRecorder::replayDir(dir.path));
    for (int level : {0, 14}) {
        Replay r = plainRun();
        r.level = level;
        // Level 0 gets 90 s and level 14 gets 104 s, which the list should show as 1:30.00 and
        // 1:44.00.
        r.runSeconds = 90 + level;
        put(replays::RunRecorder::bestFile(dir.path, level), replays::encode(r));
    }
    HarnessOptions o;
    o.dataDir = dir.path;
    GameHarness h(o);
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder(h.engine(), watch, dir.path);
    h.engine().setSessionTap(&recorder);
    h.load("GUI");
    h.step(2);
    h.engine().setSessionTap(nullptr);
    ASSERT_TRUE(h.press("/Canvas/MainPanel/MissionsButton"));
    h.step(1);
    rw::SceneObject* panel = h.path("/Canvas/MissionsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->activeInHierarchy());
    // The loop goes one past the last level on purpose, to look for a row that should not be
    // there.
    for (int i = 0; i <= progress::kLevelCount; ++i) {
        SCOPED_TRACE(i);
        const std::string row = "/Canvas/MissionsPanel/Mission" + std::to_string(i);
        if (i == progress::kLevelCount) {  // one row a level, no more
            EXPECT_EQ(h.path(row), nullptr);
            continue;
        }
        rw::SceneObject* goal = h.path(row + "/Goal");
        ASSERT_NE(goal, nullptr);
        const std::string said = goal->component<rw::Text>()->text;
        // Rows are numbered from one, so the row of level 0 starts with "1. ".
        EXPECT_EQ(said.rfind(std::to_string(i + 1) + ". ", 0), 0u) << said;
        EXPECT_GT(said.size(), 12u) << "a name and a goal: " << said;
        rw::SceneObject* best = h.path(row + "/BestTime");
        ASSERT_NE(best, nullptr);
        // Unlike the level tiles, a row without a best run still has its time object and says so
        // in words.
        const char* want = i == 0 ? "Best 1:30.00" : i == 14 ? "Best 1:44.00" : "Not finished yet";
        EXPECT_EQ(best->component<rw::Text>()->text, want);
    }
}

TEST(Ghost, GlidesBetweenTheKeptPosesAndStopsAtTheLast) {
    GameHarness h;
    h.load("GamePlay");
    rw::SceneObject& model = h.engine().scene().createObject("Model");
    std::vector<replays::Pose> poses = {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}};
    replays::Ghost ghost(h.engine(), model, poses);
    // Kept poses are this many steps apart. Step 2 is 2/every of the way from x 0 to x 10, which
    // is 20/every; one step past the second pose adds 10/every to x and 5/every to y. From the
    // third pose on the ghost stays where it is, even at 100 times the spacing.
    const uint64_t every = Replay::kPoseEvery;
    const std::pair<uint64_t, rw::Vec3> want[] = {
        {0, {0, 0, 0}},          {2, {20.0f / float(every), 0, 0}}, {every, {10, 0, 0}},
        {every + 1, {10 + 10.0f / float(every), 1.0f * 5 / float(every), 0}}, {2 * every, {20, 5, 0}},
        {100 * every, {20, 5, 0}},
    };
    for (const auto& [steps, at] : want) {
        // `follow` takes the steps since the start, not the steps since the last call, so the
        // cases can jump ahead freely.
        ghost.follow(steps);
        rw::Vec3 p = ghost.object()->transform().position();
        EXPECT_NEAR(p.x, at.x, 1e-4) << steps;
        EXPECT_NEAR(p.y, at.y, 1e-4) << steps;
    }
}
