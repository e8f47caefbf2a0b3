// Recorded runs replay exactly: the same figures and the car on the same
// pose every tenth of a second, bit for bit, whether the run was driven at
// the headless frame rate or at a window's uneven one; a damaged or foreign
// replay is refused with a message; the best run of a level is kept, shown
// as a ghost and on the level pages.

#include <zlib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "engine/action_input.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/frame_pacer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/renderable.h"
#include "engine/widgets/text.h"
#include "replays/ghost.h"
#include "replays/replay_file.h"
#include "replays/run_player.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"

namespace {

using replays::Replay;

// Drives the car for one frame: sets its input from the frame number.
using Pilot = std::function<void(rw::VehicleController&, int frame)>;
// No hand on the controls: the autopilot drives.
const Pilot kAutopilot = nullptr;

// A game with the recorder as its session tap, as the program runs.
struct RecordedGame {
    explicit RecordedGame(const std::string& dataDir = "", bool android = false)
        : h(options(dataDir, android)), recorder(h.engine(), watch, dataDir) {
        h.engine().setSessionTap(&recorder);
    }
    ~RecordedGame() { h.engine().setSessionTap(nullptr); }
    static HarnessOptions options(const std::string& dataDir, bool android) {
        HarnessOptions o;
        o.dataDir = dataDir;
        if (android) o.platform = rw::PlatformKind::Android;
        o.seed = 7;
        return o;
    }

    // Starts level `level` with car `car` and drives until the run ends or
    // `limit` frames pass; `pacing` gives each drawn frame's real seconds
    // (the window's game frames then follow from them), none: headless.
    const Replay* drive(int level, int car, const Pilot& pilot, int limit = 20000,
                        const std::function<double(int)>& pacing = nullptr) {
        rw::Engine& e = h.engine();
        e.prefs().setInt("level_number", level);
        e.prefs().setInt("MNum", car);
        if (car > 0) e.prefs().setInt("car" + std::to_string(car), 1);
        h.load("GamePlay");
        h.step(3);
        EXPECT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
        h.step(2);
        if (!pilot) {
            Autopilot* a = Autopilot::current(e);
            EXPECT_NE(a, nullptr);
            if (a) a->setOn(true);
        }
        EXPECT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
        const int before = recorder.runsEnded();
        rw::FramePacer pacer;
        for (int f = 0; f < limit && recorder.runsEnded() == before; ++f) {
            if (rw::VehicleController* c = e.physics().firstRunningVehicle(); c && pilot) pilot(*c, f);
            const int frames = pacing ? pacer.take(pacing(f)) : 1;
            for (int i = 0; i < frames; ++i) e.runFrame(rw::kGameFrame);
        }
        if (recorder.runsEnded() == before) {
            replays::TrackedRunWatch w;
            ADD_FAILURE() << "the run did not end in " << limit << " drawn frames: " << w.figures(e);
        }
        return recorder.runsEnded() != before ? recorder.lastRun() : nullptr;
    }

    GameHarness h;
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder;
};

// Replays `r` in a fresh game; returns the figures, and the problem in `problem`.
std::string replay(const Replay& r, std::string& problem) {
    HarnessOptions o;
    o.seed = r.seed;
    o.platform = r.android ? rw::PlatformKind::Android : rw::PlatformKind::Desktop;
    o.online = r.online;
    GameHarness fresh(o);
    replays::TrackedRunWatch watch;
    return replays::RunPlayer::playHeadless(fresh.engine(), watch, r, problem);
}

// Full throttle, a few steering strokes and nitro on the straight: enough
// input changes at odd frames to catch one replayed a frame early or late.
void levelZeroLine(rw::VehicleController& c, int f) {
    float steer = (f > 40 && f < 46) ? 0.35f : (f > 90 && f < 95) ? -0.3f : 0;
    c.setInput(1, steer, 0, f > 150 && f < 260);
}

// Off the road to the side: a fail.
void offTheRoad(rw::VehicleController& c, int f) { c.setInput(1, f > 50 && f < 64 ? -0.6f : 0, 0, false); }

}  // namespace

TEST(Replay, RecordedRunsReplayToTheSameFiguresAndPoses) {
    struct Case {
        const char* what;
        int level, car;
        Pilot pilot;
        bool finishes;
        bool android = false;  // where the placements call the ad networks
    };
    const Case cases[] = {
        {"level 0, car 0, autopilot", 0, 0, kAutopilot, true},
        {"level 0, car 6, autopilot", 0, 6, kAutopilot, true},
        {"level 0, car 9, autopilot, android", 0, 9, kAutopilot, true, true},
        {"level 3, car 1, autopilot", 3, 1, kAutopilot, true},
        {"level 8, car 5, autopilot", 8, 5, kAutopilot, true},
        {"level 14, car 0, autopilot", 14, 0, kAutopilot, true},
        {"level 0, car 4, by hand", 0, 4, levelZeroLine, true},
        {"level 0, car 2, off the road", 0, 2, offTheRoad, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedGame game("", c.android);
        const Replay* run = game.drive(c.level, c.car, c.pilot);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->android, c.android);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->finished, c.finishes);
        const auto figures0 = nlohmann::json::parse(run->run);
        EXPECT_EQ(figures0.value("finished", !c.finishes), c.finishes) << run->run;
        EXPECT_EQ(figures0.value("level", -1), c.level) << run->run;
        EXPECT_EQ(run->car, c.car);
        EXPECT_GT(run->poses.size(), 20u);
        std::string problem;
        std::string figures = replay(*run, problem);
        EXPECT_EQ(problem, "");
        EXPECT_EQ(figures, run->run);
        // Through the file too.
        Replay back;
        ASSERT_EQ(replays::decode(replays::encode(*run), back), "");
        EXPECT_EQ(replay(back, problem), run->run);
        EXPECT_EQ(problem, "");
    }
}

TEST(Replay, AReplayWithOtherInputIsCaughtParting) {
    RecordedGame game;
    const Replay* run = game.drive(0, 0, levelZeroLine);
    ASSERT_NE(run, nullptr);
    Replay changed = *run;
    const int steer = changed.inputIndex("steer");
    ASSERT_GE(steer, 0);
    ASSERT_GT(changed.inputs.size(), 3u);
    ASSERT_GT(changed.inputs[2].values[size_t(steer)], 0.2f);
    changed.inputs[2].values[size_t(steer)] = 0.15f;  // one steering stroke a little less
    std::string problem;
    replay(changed, problem);
    EXPECT_NE(problem.find("parted"), std::string::npos) << problem;
}

TEST(Replay, ARunDrivenAtAWindowsUnevenFrameRateReplaysHeadless) {
    // Drawn frames of 5 to 45 ms in an irregular pattern, input read once
    // per drawn frame, as the window does.
    auto pacing = [](int f) { return 0.005 + 0.04 * std::fabs(std::sin(f * 1.7 + std::cos(f * 0.3))); };
    int drawn = 0;
    auto pilot = [&](rw::VehicleController& c, int f) {
        drawn = f;
        levelZeroLine(c, f / 2);
    };
    RecordedGame game;
    const Replay* run = game.drive(0, 0, pilot, 6000, pacing);
    ASSERT_NE(run, nullptr);
    EXPECT_GT(drawn, 0);
    for (const replays::FrameTime& t : run->frameTimes) EXPECT_EQ(t.seconds, rw::kGameFrame);
    std::string problem;
    EXPECT_EQ(replay(*run, problem), run->run);
    EXPECT_EQ(problem, "");
}

TEST(Replay, TheWindowsGameFramesDoNotDependOnHowItDraws) {
    // Game frames run are the real time elapsed in whole frames; a stall
    // is not made up for.
    for (double drawn : {1.0 / 144, 1.0 / 60, 1.0 / 30, 0.037}) {
        rw::FramePacer p;
        int frames = 0;
        const int n = int(std::lround(10.0 / drawn));
        for (int i = 0; i < n; ++i) frames += p.take(drawn);
        EXPECT_NEAR(frames, 600, 1) << "drawn every " << drawn << " s";
    }
    rw::FramePacer p;
    EXPECT_EQ(p.take(3.0), rw::FramePacer::kMaxFramesAtOnce);
    EXPECT_EQ(p.take(0), 0);
    EXPECT_EQ(p.take(-1), 0);
    EXPECT_EQ(p.take(std::nan("")), 0);
    EXPECT_EQ(p.take(1.0 / 60), 1);
}

namespace {

// Plays a run back and notes the frames in which `action` counts as pressed.
class PressWatch : public replays::RunPlayer {
public:
    PressWatch(rw::Engine& engine, replays::RunWatch& watch, Replay r, std::string action)
        : RunPlayer(engine, watch, std::move(r)), engine_(engine), action_(std::move(action)) {}
    void frameEnded() override {
        if (!done() && engine_.input().pressed(action_)) frames.push_back(frame_);
        ++frame_;
        RunPlayer::frameEnded();
    }
    std::vector<uint64_t> frames;

private:
    rw::Engine& engine_;
    std::string action_;
    uint64_t frame_ = 0;
};

}  // namespace

TEST(Replay, APlayersActionsAreRecordedByNameAndPlayedBack) {
    // The player's keys and pad as the window feeds them before each frame:
    // accelerate held, a little stick to the right, nitro on the straight,
    // and a press of an action the replays know nothing of.
    RecordedGame game;
    rw::ActionInput& input = game.h.engine().input();
    std::vector<int> honks;
    auto keys = [&](rw::VehicleController&, int f) {
        input.setLive(true);
        input.setState("accelerate", true, 0);
        input.setState("steer_right", false, f > 40 && f < 46 ? 0.35f : 0);
        input.setState("nitro", f > 150 && f < 260, 0);
        input.setState("horn", false, 0);
        if (f % 50 == 10 || f % 50 == 11) input.press("horn");
    };
    const Replay* run = game.drive(0, 0, keys);
    input.setLive(false);
    ASSERT_NE(run, nullptr);
    const int nitro = run->inputIndex("nitro");
    ASSERT_GE(nitro, 0);
    EXPECT_TRUE(std::any_of(run->inputs.begin(), run->inputs.end(),
                            [&](const replays::InputSample& s) { return s.values[size_t(nitro)] == 1; }))
        << "the nitro action drove the car";
    std::vector<uint64_t> recorded;
    uint64_t last = UINT64_MAX;
    bool pressedNow = false;
    // The frames in which the horn counted as pressed, as recorded.
    for (uint64_t f = 0; f < run->frames; ++f) {
        for (const replays::ActionChange& a : run->actions)
            if (a.action == "horn" && a.frame == f) pressedNow = a.pressed;
        if (pressedNow) recorded.push_back(f);
        last = f;
    }
    EXPECT_NE(last, UINT64_MAX);
    EXPECT_GT(recorded.size(), 10u);

    Replay back;
    ASSERT_EQ(replays::decode(replays::encode(*run), back), "");
    HarnessOptions o;
    o.seed = back.seed;
    GameHarness fresh(o);
    replays::TrackedRunWatch watch;
    PressWatch player(fresh.engine(), watch, back, "horn");
    fresh.engine().setSessionTap(&player);
    ASSERT_EQ(player.begin(), "");
    while (!player.done()) fresh.engine().runFrame(player.nextFrameSeconds());
    fresh.engine().setSessionTap(nullptr);
    EXPECT_EQ(player.divergence(), "");
    EXPECT_EQ(watch.figures(fresh.engine()), run->run);
    EXPECT_EQ(player.frames, recorded);

    // A car input this game's cars do not take is refused, not ignored.
    Replay other = back;
    other.inputNames[size_t(nitro)] = "jump";
    std::string problem;
    replay(other, problem);
    EXPECT_NE(problem.find("a car input \"jump\""), std::string::npos) << problem;
}

TEST(Replay, DamagedAndForeignReplaysAreRefusedWithAMessage) {
    RecordedGame game;
    const Replay* run = game.drive(0, 0, offTheRoad);
    ASSERT_NE(run, nullptr);
    const std::string good = replays::encode(*run);
    Replay r;
    ASSERT_EQ(replays::decode(good, r), "");

    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x04;
    std::string otherVersion = good;
    size_t v = otherVersion.find("\"version\":\"");
    ASSERT_NE(v, std::string::npos);
    otherVersion.replace(v, 18, "\"version\":\"9.9.9\"");

    Replay foreign = *run;
    foreign.version = "0.0.1";
    // Well signed, but not a run any game recorded: it would stall the
    // replay rather than play it.
    Replay endless = *run;
    endless.frames = uint64_t(1) << 40;
    Replay stalled = *run;
    stalled.clock.physicsAccum = 1e300;

    struct Case {
        const char* what;
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {"another version", replays::encode(foreign), "recorded by version 0.0.1"},
        {"endless", replays::encode(endless), "damaged: it claims more frames"},
        {"a clock that never catches up", replays::encode(stalled), "damaged: its clock"},
        {"cut short", good.substr(0, good.size() - 200), "damaged"},
        {"a bit changed", flipped, "damaged"},
        {"another version, its check sum unfixed", otherVersion, "damaged"},
        {"another format", "RWREPLAY 99 0 2\n{}", "format 99"},
        {"not a replay", "hello\n", "not a replay"},
        {"empty", "", "not a replay"},
        {"header only", "RWREPLAY " + std::to_string(Replay::kFormat) + " 0 0\n", "damaged"},
    };
    for (const Case& c : cases) {
        Replay out;
        std::string err = replays::decode(c.bytes, out);
        EXPECT_NE(err.find(c.says), std::string::npos) << c.what << ": " << err;
    }
}

TEST(Replay, TheProgramReplaysAFileAndRefusesABadOne) {
    // A player's session through the driver, the autopilot at the wheel.
    TempDir dir;
    const std::vector<std::string> session = {
        "step 1", "press /Canvas/MainPanel/PlayerModeButton", "press /Canvas/LevelPanal/Level0",
        "until scene=GamePlay 10 scene", "step 1", "autopilot on", "press /Canvas/CarSelectionPanel/SelectButton",
        "press /Canvas/MissionDialog/StartButton", "until activeInHierarchy=true 150 get /Canvas/CompletePanel", "run"};
    DriverRun played = runHeadless({"--data-dir", dir.path, "--seed", "5"}, session);
    ASSERT_EQ(played.rawLines.size(), session.size()) << played.stderrText;
    const std::string answered = played.rawLines.back();
    EXPECT_NE(answered.find("\"finished\":true"), std::string::npos) << answered;
    const std::string file = replays::RunRecorder::bestFile(dir.path, 0);
    Replay kept;
    ASSERT_EQ(replays::readReplay(file, kept), "");
    const Replay* run = &kept;

    // The replay prints the very line `run` answered at the end of the run.
    DriverRun ok = runHeadless({"--replay", file}, {});
    EXPECT_EQ(ok.exitCode, 0) << ok.stderrText;
    ASSERT_EQ(ok.rawLines.size(), 1u);
    EXPECT_EQ(ok.rawLines[0], answered);

    // Another version, with a valid check sum: the version check refuses it.
    Replay foreign = *run;
    foreign.version = "0.0.1";
    const std::string foreignFile = dir.path + "/foreign.rwreplay";
    {
        std::ofstream(foreignFile, std::ios::binary) << replays::encode(foreign);
    }
    const std::string damagedFile = dir.path + "/damaged.rwreplay";
    {
        std::string bytes = replays::encode(*run);
        bytes.resize(bytes.size() * 2 / 3);
        std::ofstream(damagedFile, std::ios::binary) << bytes;
    }
    for (const std::string& f : {foreignFile, damagedFile, dir.path + "/missing.rwreplay"}) {
        DriverRun bad = runHeadless({"--replay", f}, {});
        EXPECT_EQ(bad.exitCode, 2) << f;
        EXPECT_TRUE(bad.rawLines.empty()) << f;
        EXPECT_NE(bad.stderrText.find("cannot replay " + f), std::string::npos) << bad.stderrText;
    }
    DriverRun foreignRun = runHeadless({"--replay", foreignFile}, {});
    EXPECT_NE(foreignRun.stderrText.find("version 0.0.1"), std::string::npos) << foreignRun.stderrText;
}

namespace {

// Every object of a subtree.
void subtree(rw::SceneObject& o, std::vector<rw::SceneObject*>& out) {
    out.push_back(&o);
    for (rw::SceneObject* c : o.children()) subtree(*c, out);
}

void gentleLine(rw::VehicleController& c, int) { c.setInput(0.8f, 0, 0, false); }

}  // namespace

TEST(Replay, TheBestRunIsKeptShownAsAGhostAndOnTheLevelPages) {
    TempDir dir;
    RecordedGame game(dir.path);
    const Replay* first = game.drive(0, 0, levelZeroLine);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->finished);
    EXPECT_TRUE(game.recorder.lastRunWasBest());
    const double bestSeconds = first->runSeconds;
    const std::string bestFile = replays::RunRecorder::bestFile(dir.path, 0);
    Replay kept;
    ASSERT_EQ(replays::readReplay(bestFile, kept), "");
    EXPECT_EQ(kept.runSeconds, bestSeconds);
    EXPECT_EQ(kept.run, first->run);
    rw::SceneObject* said = game.h.path("/Canvas/CompletePanel/NewBest");
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->component<rw::Text>()->text, "New best " + replays::formatRunTime(bestSeconds));

    // A slower run on another car races the ghost of the best, which
    // follows the best run's poses step for step and touches nothing.
    int checked = 0;
    bool ghostSolid = false;
    auto pilot = [&](rw::VehicleController& c, int f) {
        gentleLine(c, f);
        const replays::Ghost* ghost = game.recorder.ghost();
        if (!ghost || !ghost->object()) return;
        std::vector<rw::SceneObject*> parts;
        subtree(*ghost->object(), parts);
        for (rw::SceneObject* p : parts) {
            ghostSolid = ghostSolid || p->component<rw::Collider>() || p->component<rw::RigidBody>();
            if (auto* r = p->component<rw::Renderable>()) {
                EXPECT_LT(r->alpha, 1.0f);
            }
        }
        const uint64_t k = game.recorder.runSteps();
        if (k % Replay::kPoseEvery || k / Replay::kPoseEvery >= kept.poses.size()) return;
        const replays::Pose& want = kept.poses[k / Replay::kPoseEvery];
        rw::Vec3 at = ghost->object()->transform().position();
        EXPECT_EQ(at.x, want.x);
        EXPECT_EQ(at.z, want.z);
        ++checked;
    };
    const Replay* second = game.drive(0, 3, pilot);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->finished);
    EXPECT_GT(second->runSeconds, bestSeconds);
    EXPECT_FALSE(game.recorder.lastRunWasBest());
    EXPECT_GT(checked, 20);
    EXPECT_FALSE(ghostSolid);
    EXPECT_EQ(game.h.path("/Canvas/CompletePanel/NewBest"), nullptr);
    ASSERT_EQ(replays::readReplay(bestFile, kept), "");
    EXPECT_EQ(kept.runSeconds, bestSeconds) << "a slower run does not replace the best";

    // Nothing half-written is left behind, and old runs make room: the
    // folder keeps the newest runs besides the best.
    const std::string folder = replays::RunRecorder::replayDir(dir.path);
    for (int i = 0; i < replays::RunRecorder::kKeptRuns + 5; ++i)
        std::ofstream(folder + "/run-20000101-0000" + std::to_string(10 + i) + "-000-level-00.rwreplay") << "old";
    ASSERT_NE(game.drive(0, 0, offTheRoad), nullptr);
    int runs = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        EXPECT_EQ(e.path().extension(), ".rwreplay") << e.path();
        runs += e.path().filename().string().rfind("run-", 0) == 0;
    }
    EXPECT_EQ(runs, replays::RunRecorder::kKeptRuns);
    EXPECT_TRUE(std::filesystem::exists(game.recorder.lastFile())) << "the newest run is kept";
    EXPECT_TRUE(std::filesystem::exists(bestFile));

    // The level page shows the best time.
    game.h.load("GUI");
    game.h.step(2);
    rw::SceneObject* shown = game.h.path("/Canvas/LevelPanal/Level0/BestTime");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->component<rw::Text>()->text, "Best " + replays::formatRunTime(bestSeconds));
    EXPECT_EQ(game.h.path("/Canvas/LevelPanal/Level1/BestTime"), nullptr);

    // With the ghost switched off, none appears.
    game.h.engine().config().settings().showGhost = false;
    bool ghostSeen = false;
    game.drive(0, 0, [&](rw::VehicleController& c, int f) {
        gentleLine(c, f);
        ghostSeen = ghostSeen || game.recorder.ghost();
    });
    EXPECT_FALSE(ghostSeen);
}

TEST(Replay, ABestRunOfTheFormerFormatIsNotUsedAndTheNextFinishReplacesIt) {
    TempDir dir;
    std::filesystem::create_directories(replays::RunRecorder::replayDir(dir.path));
    const std::string bestFile = replays::RunRecorder::bestFile(dir.path, 0);
    // As the first format kept a run, the car's input in fixed places: a
    // run faster than any, which would be shown as a ghost if it were read.
    const std::string body =
        R"({"game":"rampwright","version":")" RW_VERSION R"(","seed":7,"level":0,"car":0,"scene":"GamePlay",)"
        R"("platform":"desktop","online":true,"clock":[0.0,0.0,0.0,0,1.0,-1],"random":[1,2,3,4],"prefs":{},)"
        R"("volume":1.0,"sky":"","frames":12,"frameTimes":[[0,0.016666666666666666]],"presses":[],)"
        R"("inputs":[[0,1.0,0.0,0.0,1,0]],"runStartFrame":4,"poses":[[0,0.5,0,0,0,0,1],[0,0.5,1,0,0,0,1]],)"
        R"("finished":true,"runSeconds":1.0,"run":{"finished":true}})";
    const uLong crc = crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()));
    std::ofstream(bestFile, std::ios::binary) << "RWREPLAY 1 " << crc << " " << body.size() << "\n" << body;

    RecordedGame game(dir.path);
    bool ghostSeen = false;
    const uint64_t logFrom = game.h.engine().log().end();
    const Replay* run = game.drive(0, 0, [&](rw::VehicleController& c, int f) {
        levelZeroLine(c, f);
        ghostSeen = ghostSeen || game.recorder.ghost();
    });
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(run->finished);
    EXPECT_FALSE(ghostSeen);
    EXPECT_TRUE(game.recorder.lastRunWasBest());
    EXPECT_TRUE(game.h.engine().log().containsSince(
        logFrom, "best run not used: " + bestFile + ": written in replay format 1, this game reads format " +
                     std::to_string(Replay::kFormat)));
    Replay kept;
    ASSERT_EQ(replays::readReplay(bestFile, kept), "");
    EXPECT_EQ(kept.runSeconds, run->runSeconds);
}

TEST(Replay, RunTimesReadAsMinutesSecondsAndHundredths) {
    EXPECT_EQ(replays::formatRunTime(0), "0:00.00");
    EXPECT_EQ(replays::formatRunTime(83.456), "1:23.46");
    EXPECT_EQ(replays::formatRunTime(59.999), "1:00.00");
    EXPECT_EQ(replays::formatRunTime(-3), "0:00.00");
}
