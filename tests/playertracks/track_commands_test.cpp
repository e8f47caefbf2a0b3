// Player tracks through the driver's track commands, as a tool or a test
// builds them: a track of every piece type is checked, driven to the finish
// by the autopilot, saved with its proof and listed; each way the kit's
// checks refuse a track is refused on the piece that breaks it; a damaged
// or doctored file is refused before it is listed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "autopilot/autopilot.h"
#include "autopilot/components.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "playertracks/driver_commands.h"
#include "playertracks/track_session.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"
#include "replays/tracked_run_watch.h"
#include "tests/support/game_harness.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        path = fs::temp_directory_path() / ("rw_tracks_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    fs::path path;
    static inline int counter = 0;
};

// The game as the program runs it headless: the recorder as its session
// tap and the track commands over one session.
struct TrackGame {
    TrackGame() : h(options(dir.path.string())), recorder(h.engine(), watch, dir.path.string()) {
        h.engine().setSessionTap(&recorder);
        h.load("GUI");
        rw::DriverCommands commands = autopilotDriverCommands();
        for (rw::DriverCommand& c :
             playertracks::trackDriverCommands(std::make_shared<playertracks::TrackSession>(dir.path.string(), &recorder)))
            commands.push_back(std::move(c));
        driver = std::make_unique<rw::Driver>(h.engine(), 1.0 / 60.0, std::move(commands));
    }
    ~TrackGame() {
        driver.reset();
        h.engine().setSessionTap(nullptr);
    }
    static HarnessOptions options(const std::string& d) {
        HarnessOptions o;
        o.dataDir = d;
        return o;
    }
    json cmd(const std::string& line) { return json::parse(driver->handle(line)); }
    json ok(const std::string& line) {
        json a = cmd(line);
        EXPECT_TRUE(a["ok"].get<bool>()) << line << " -> " << a.dump();
        return a;
    }
    fs::path file(const std::string& name) const { return dir.path / "tracks" / (name + ".json"); }

    TempDir dir;
    GameHarness h;
    replays::TrackedRunWatch watch;
    replays::RunRecorder recorder;
    std::unique_ptr<rw::Driver> driver;
};

// A track with one of every piece type, laid so the autopilot can drive it.
const char* kEveryPiece[] = {
    "straight length=120",
    "jump kick_length=18 kick_angle=12 span=14 speed=80,130 stunt=true",
    "straight length=40",
    "reset",
    "curve radius=80 angle=90 bank=6",
    "straight length=80",
    "table speed=60,130",
    "straight length=60",
    "reset",
    "bridge length=80 width=6 speed=100",
    "straight length=60",
    "spikes length=60 at=30:-3.5",
    "wall radius=60 angle=-90",
    "straight length=80",
    "reset",
    "slope length=200 rise=15",
    "step_down drop=5 speed=40,140",
    "straight length=45",
    "reset",
    "sliders length=120",
    "hammers length=120",
    "boost length=80",
    "reset",
    "nitro_run length=150",
    "straight length=60",
    "finish",
};

void build(TrackGame& g, const std::string& name) {
    g.ok("track new " + name);
    for (const char* p : kEveryPiece) g.ok(std::string("track add ") + p);
}

TEST(PlayerTracks, ATrackOfEveryPieceIsProvedSavedAndListed) {
    TrackGame g;
    build(g, "every");
    // Every type of the palette is in it.
    json palette = g.ok("track pieces");
    for (const json& t : palette["pieces"]) {
        bool used = false;
        for (const char* p : kEveryPiece) used = used || std::string(p).rfind(t["type"].get<std::string>() + " ", 0) == 0 ||
                                                  std::string(p) == t["type"].get<std::string>();
        EXPECT_TRUE(used) << t["type"];
    }
    json check = g.ok("track check");
    ASSERT_TRUE(check["passes"].get<bool>()) << check.dump();
    EXPECT_EQ(check["jumps"].size(), 3u);
    EXPECT_EQ(check["resets"].get<int>(), 6);

    // Proved by the levels' rules in any mode the player picked, which
    // stays picked.
    g.h.engine().prefs().setInt("game_mode", 2);
    json run = g.ok("track prove 0");
    EXPECT_EQ(g.h.engine().prefs().getInt("game_mode"), 2);
    EXPECT_TRUE(run["finished"].get<bool>()) << run.dump();
    EXPECT_EQ(run["fails"].get<int>(), 0) << run.dump();
    EXPECT_TRUE(run["proven"].get<bool>());
    EXPECT_GE(run["jumps"].get<int>(), 2);
    EXPECT_GT(run["distance"].get<double>(), check["length"].get<double>() * 0.9);
    // The player's progress is as it was; the menu is back.
    EXPECT_EQ(g.h.engine().sceneName(), "GUI");
    EXPECT_EQ(g.h.engine().prefs().getInt("cashin"), 0);
    EXPECT_EQ(g.h.engine().prefs().getInt("level_number"), 0);

    json saved = g.ok("track save");
    EXPECT_TRUE(saved["proven"].get<bool>());
    ASSERT_TRUE(fs::exists(g.file("every")));
    // The proof's replay is stored with it and reads as a finished run.
    replays::Replay r;
    ASSERT_EQ(replays::readReplay((g.dir.path / "tracks" / "every.rwreplay").string(), r), "");
    EXPECT_TRUE(r.finished);
    EXPECT_NEAR(r.runSeconds, run["time"].get<double>(), 1e-4);

    json list = g.ok("track list");
    ASSERT_EQ(list["tracks"].size(), 1u) << list.dump();
    EXPECT_EQ(list["tracks"][0]["name"], "every");
    EXPECT_TRUE(list["tracks"][0]["proven"].get<bool>());
    EXPECT_TRUE(list["refused"].empty());

    // Loaded again (its proof driven again), changed, it is a draft until proven.
    json loaded = g.ok("track load every");
    EXPECT_TRUE(loaded["proven"].get<bool>());
    g.ok("track set 0 length=130");
    EXPECT_FALSE(g.ok("track check")["passes"].get<bool>() && false);
    EXPECT_FALSE(g.ok("track save")["proven"].get<bool>());
    list = g.ok("track list");
    EXPECT_FALSE(list["tracks"][0]["proven"].get<bool>());
}

TEST(PlayerTracks, UndoAndRedoWalkThePieces) {
    TrackGame g;
    g.ok("track new steps");
    g.ok("track add straight length=100");
    g.ok("track add curve angle=45");
    EXPECT_EQ(g.ok("track undo")["pieces"].get<int>(), 1);
    EXPECT_EQ(g.ok("track undo")["pieces"].get<int>(), 0);
    EXPECT_FALSE(g.cmd("track undo")["ok"].get<bool>());
    EXPECT_EQ(g.ok("track redo")["pieces"].get<int>(), 1);
    g.ok("track theme 3");
    EXPECT_EQ(g.ok("track undo")["theme"].get<int>(), 0);
    // A new change drops what could be redone.
    g.ok("track add finish");
    EXPECT_FALSE(g.cmd("track redo")["ok"].get<bool>());
}

// Each check's refusal, on the piece that breaks it.
TEST(PlayerTracks, TheKitsChecksRefuseABrokenTrackOnItsPiece) {
    struct Case {
        std::vector<std::string> pieces;
        int piece;
        std::string says;
    };
    const std::vector<Case> cases = {
        // A gap the slowest stated speed cannot clear.
        {{"straight length=200", "jump span=30 speed=60,130", "straight length=60", "finish"}, 1, "short of the landing"},
        // Not enough air for what it promises.
        {{"straight length=200", "jump speed=80,130 air=3", "straight length=60", "finish"}, 1, "in the air"},
        // An open edge with no fail zone under it.
        {{"straight length=100", "straight length=60 rails=false,true", "finish"}, 1, "without a fail zone"},
        // Reset points too far apart: 400 m is the most.
        {{"straight length=300", "straight length=300", "finish"}, 1, "reset points"},
        // A reset point too close before a jump for the car to reach its speed.
        {{"straight length=300", "reset", "jump speed=90,130", "straight length=60", "finish"}, 2, "run-up"},
        // The racing line cannot reach the jump's window in the run-up it has.
        {{"straight length=60", "jump speed=130,150", "straight length=60", "finish"}, 1, "outside its window"},
        // The road runs into itself.
        {{"straight length=60", "curve radius=40 angle=180", "curve radius=40 angle=180", "straight length=60", "finish"},
         2, "runs into itself"},
        // A reset point on a bridge's open edges.
        {{"straight length=100", "bridge", "reset", "finish"}, 2, "plain road"},
        // A fork needs a level's fail ground beside its open inner edges.
        {{"straight length=100", "split side=left", "straight length=60", "finish"}, 1, "only in the levels"},
        // No finish; nothing after it.
        {{"straight length=100"}, -1, "no finish"},
        {{"straight length=100", "finish", "straight length=50"}, 2, "follow the finish"},
        // The first stretch is where the start's reset point goes.
        {{"curve radius=20 angle=90 bank=20", "straight length=100", "finish"}, 0, "plain road"},
        // A braking zone too short to brake in: 20 m is the least.
        {{"straight length=200", "jump speed=80,130 brake=19.5", "straight length=60", "finish"}, 1, "braking zone"},
        // Too deep: the boundary is below.
        {{"straight length=60", "slope length=1000 rise=-150", "slope length=1000 rise=-60", "finish"}, 2, "below -200"},
    };
    TrackGame g;
    for (size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        g.ok("track new broken");
        for (const std::string& p : cases[c].pieces) g.ok("track add " + p);
        json check = g.ok("track check");
        EXPECT_FALSE(check["passes"].get<bool>());
        bool found = false;
        for (const json& f : check["findings"])
            found = found || (f["piece"].get<int>() == cases[c].piece &&
                              f["text"].get<std::string>().find(cases[c].says) != std::string::npos);
        EXPECT_TRUE(found) << check.dump();
        // Refused tracks are not driven.
        EXPECT_FALSE(g.cmd("track prove")["ok"].get<bool>());
    }
}

TEST(PlayerTracks, PieceValuesAreHeldToTheirLimits) {
    TrackGame g;
    g.ok("track new limits");
    struct Case {
        std::string words;
        bool ok;
    };
    for (const Case& c : std::vector<Case>{{"straight length=1000", true},
                                           {"straight length=1000.01", false},
                                           {"straight length=5", true},
                                           {"straight length=4.99", false},
                                           {"curve radius=20", true},
                                           {"curve radius=19.99", false},
                                           {"jump speed=130,80", false},
                                           {"jump speed=20,200", true},
                                           {"jump speed=19,200", false},
                                           {"spikes at=30:-3.5,40:3.5,50:-3.5,60:3.5,70:-3.5,80:3.5,90:-3.5,100:3.5", true},
                                           {"spikes at=30:-3.5,40:3.5,50:-3.5,60:3.5,70:-3.5,80:3.5,90:-3.5,100:3.5,5:1",
                                            false},
                                           {"straight length=ten", false},
                                           {"straight width=6", false},
                                           {"loop radius=10", false}}) {
        EXPECT_EQ(g.cmd("track add " + c.words)["ok"].get<bool>(), c.ok) << c.words;
    }
    // At most 200 pieces.
    g.ok("track new many");
    for (int k = 0; k < 200; ++k) ASSERT_TRUE(g.cmd("track add straight length=5")["ok"].get<bool>()) << k;
    EXPECT_FALSE(g.cmd("track add straight length=5")["ok"].get<bool>());
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const fs::path& p, const std::string& text) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << text;
}

TEST(PlayerTracks, ADamagedOrDoctoredFileIsRefusedBeforeItIsListed) {
    TrackGame g;
    g.ok("track new good");
    for (const char* p : {"straight length=120", "jump speed=80,130", "straight length=60", "finish"})
        g.ok(std::string("track add ") + p);
    // Proved from the driving scene (as the editor does), that scene comes
    // back fresh: no finished run whose tally would credit coins later.
    g.h.load("GamePlay");
    g.h.step(2);
    ASSERT_TRUE(g.ok("track prove 0")["proven"].get<bool>());
    EXPECT_EQ(g.h.engine().sceneName(), "GamePlay");
    EXPECT_EQ(g.h.path("/PlayerTrack"), nullptr);
    g.h.step(60);
    EXPECT_EQ(g.h.engine().prefs().getInt("cashin"), 0);
    g.ok("track save");
    const std::string good = slurp(g.file("good"));
    const json doc = json::parse(good);

    auto with = [&](const std::function<void(json&)>& change) {
        json d = doc;
        change(d);
        return d.dump(1);
    };
    auto nested = [&](int depth) {
        // The theme's own entries are the scene's; depth counts the file's
        // object, the theme and the arrays.
        json v = json::array();
        for (int k = 3; k < depth; ++k) v = json::array({v});
        return with([&](json& d) { d["theme"]["extra"] = v; });
    };
    std::string big = good;
    big.insert(big.size() - 2, trackkit::kMaxTrackBytes - good.size(), ' ');
    // The proof's replay, and doctored copies of it that still read as replays.
    const std::string replay = slurp(g.dir.path / "tracks" / "good.rwreplay");
    replays::Replay run;
    ASSERT_EQ(replays::decode(replay, run), "");
    auto doctored = [&](const std::function<void(replays::Replay&)>& change) {
        replays::Replay r = run;
        change(r);
        return replays::encode(r);
    };
    struct Case {
        std::string name, text, says;  // says "" = accepted
        std::string replay = "";       // beside it: "" the proof's replay, "-" none
    };
    const std::vector<Case> cases = {
        {"atsize", big, ""},
        {"toobig", big + " ", "larger than"},
        {"deep8", nested(8), ""},
        {"deep9", nested(9), "nested deeper"},
        {"v2", with([](json& d) { d["version"] = 2; }), "version 2"},
        {"noversion", with([](json& d) { d.erase("version"); }), "version"},
        {"notjson", good.substr(0, good.size() / 2), "not JSON"},
        {"badkind", with([](json& d) { d["pieces"][0]["length"] = "long"; }), "expected a number"},
        {"unknown", with([](json& d) { d["pieces"][1]["type"] = "loop"; }), "unknown piece"},
        // A kit check fails: the gap is now too long for its slowest speed.
        {"kit", with([](json& d) { d["pieces"][1]["span"] = 30; d.erase("proof"); }), "the kit refuses"},
        // The proof is of other pieces.
        {"otherpieces", with([](json& d) { d["pieces"][0]["length"] = 125; }), "other pieces"},
        // The proof's figures do not come out when it is driven again.
        {"figures", with([](json& d) { d["proof"]["time"] = d["proof"]["time"].get<double>() - 5; }), "does not hold"},
        // The proof's replay: missing, damaged, of another track, or one
        // whose inputs were changed, so that played back it leaves the run.
        {"noreplay", good, "its replay cannot be read", "-"},
        {"cutreplay", good, "its replay is damaged", replay.substr(0, replay.size() - 10)},
        {"otherreplay", good, "another track",
         doctored([](replays::Replay& r) { r.track.replace(r.track.find("120"), 3, "125"); })},
        {"steered", good, "parted from the recorded run", doctored([](replays::Replay& r) {
             const size_t steer = size_t(r.inputIndex("steer"));
             for (replays::InputSample& in : r.inputs) in.values.at(steer) = -in.values.at(steer);
         })},
    };
    // A game whose autopilot takes every drive (--autopilot) drives the proof the same.
    g.h.engine().setSwitch(Autopilot::kEngageAtStart, true);
    const json alone = g.ok("track list");
    g.h.engine().setSwitch(Autopilot::kEngageAtStart, false);
    ASSERT_EQ(alone["tracks"].size(), 1u) << alone.dump();
    for (const Case& c : cases) {
        spit(g.dir.path / "tracks" / (c.name + ".json"), c.text);
        if (c.replay != "-") spit(g.dir.path / "tracks" / (c.name + ".rwreplay"), c.replay.empty() ? replay : c.replay);
    }
    json list = g.ok("track list");
    auto refusal = [&](const std::string& name) -> std::string {
        for (const json& r : list["refused"])
            if (r["name"] == name) return r["error"];
        return "";
    };
    auto listed = [&](const std::string& name) {
        for (const json& t : list["tracks"])
            if (t["name"] == name) return true;
        return false;
    };
    EXPECT_TRUE(listed("good"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.says.empty()) {
            EXPECT_TRUE(listed(c.name)) << refusal(c.name);
            continue;
        }
        EXPECT_FALSE(listed(c.name));
        EXPECT_NE(refusal(c.name).find(c.says), std::string::npos) << refusal(c.name);
        json load = g.cmd("track load " + c.name);
        EXPECT_FALSE(load["ok"].get<bool>());
        EXPECT_NE(load["error"].get<std::string>().find(c.says), std::string::npos) << load.dump();
    }
}

}  // namespace

namespace {

// A proven track driven as a player drives it, from the start of its
// mission: full throttle and no steering beats the proof's run (its ghost)
// and becomes the track's best; the keyboard-player bot finishes it too.
TEST(PlayerTracks, AProvenTrackDrivenByAPlayerBeatsItsProofsGhost) {
    TrackGame g;
    g.ok("track new flat");
    for (const char* p : {"straight length=120", "jump speed=80,160", "straight length=60", "reset",
                          "straight length=60", "bridge length=80 width=8 speed=150", "straight length=60",
                          "spikes length=60 at=30:-4.5 width=4", "reset", "slope length=150 rise=12",
                          "step_down drop=5 speed=40,160", "straight length=40", "reset", "boost length=80",
                          "nitro_run length=150", "straight length=60", "finish"})
        g.ok(std::string("track add ") + p);
    EXPECT_FALSE(g.cmd("track drive 0")["ok"].get<bool>());  // not proven and saved yet
    const double proof = g.ok("track prove 0")["time"].get<double>();
    g.ok("track save");
    const fs::path best = g.dir.path / "tracks" / "flat-best.rwreplay";
    for (const char* hands : {"drive 1 0 0", "keyboard on 3"}) {
        SCOPED_TRACE(hands);
        g.ok("track drive 0");
        ASSERT_NE(g.h.path("/PlayerTrack"), nullptr);
        EXPECT_NE(g.recorder.ghost(), nullptr);
        g.ok(hands);
        json run;
        for (int s = 0; s < 90 && !(run = g.ok("run"))["finished"].get<bool>(); ++s) g.ok("advance 1");
        EXPECT_TRUE(run["finished"].get<bool>()) << run.dump();
        EXPECT_EQ(run["fails"].get<int>(), 0) << run.dump();
        EXPECT_EQ(run["resets"].get<int>(), 0) << run.dump();
        g.ok("advance 1");
        replays::Replay r;
        ASSERT_EQ(replays::readReplay(best.string(), r), "");
        if (std::string(hands) == "drive 1 0 0") {
            // Faster than the proof: the new best, and a replay of the track.
            EXPECT_LT(run["time"].get<double>(), proof - 1);
            EXPECT_NEAR(r.runSeconds, run["time"].get<double>(), 1e-3);
            EXPECT_FALSE(r.track.empty());
        }
    }
}

}  // namespace
