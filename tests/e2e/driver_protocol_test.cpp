// The headless driver through the real binary: one JSON answer per command,
// clear refusals that never end the process, and deterministic runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/driver_process.h"

namespace {

using nlohmann::json;

// The small scenes of this fixture folder, not the game's own, are what the paths, frame counts
// and values below rely on.
const std::string kAssets = std::string(RW_TEST_FIXTURES) + "/driver";

// Puts --assets ahead of the caller's options. Tests that need another assets folder, or none,
// call runHeadless directly.
DriverRun run(const std::vector<std::string>& commands, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--assets", kAssets});
    return runHeadless(args, commands);
}

}  // namespace

TEST(DriverProtocol, EveryCommandOfTheGrammarAnswersOnce) {
    // The checks below find answers by position in this list, so a command inserted in the middle
    // shifts the indexes after it. The scene after quit is there to go unanswered: 23 commands
    // give 22 answers, the last of them quit's own.
    std::vector<std::string> cmds = {
        "scene", "load Other", "step 2", "advance 0.1", "until-log nothing 0.05", "press /Canvas/Go",
        "call /Fx:ParticleEffect play", "get /Fx", "field /Canvas/Bar:Slider.maxValue",
        "set /Canvas/Bar:Slider.value 19.9", "prefs get cashin", "prefs set cashin 5", "engine", "log",
        "drive 1 0 0", "place /Fx 0 0 0 0", "ads calls", "ads state", "ads B ready video on",
        "ads A fill off", "audio", "quit", "scene"};
    DriverRun r = run(cmds);
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    // quit ends the run: the last command is not answered.
    ASSERT_EQ(r.answers.size(), cmds.size() - 1) << r.stderrText;
    for (size_t i = 0; i < r.answers.size(); ++i) {
        const json& a = r.answers[i];
        ASSERT_TRUE(a.is_object()) << cmds[i] << " -> " << r.rawLines[i];
        ASSERT_TRUE(a.contains("ok")) << cmds[i];
        // This fixture has no car: `drive` may refuse, but every command is understood.
        if (!a["ok"].get<bool>()) {
            // A refusal because of the scene's state passes here, such as drive without a car. One
            // about the command's name or its form does not, since that would mean the list above
            // no longer matches the grammar.
            std::string err = a["error"].get<std::string>();
            EXPECT_EQ(err.find("unknown command"), std::string::npos) << cmds[i] << " -> " << err;
            EXPECT_EQ(err.find("usage:"), std::string::npos) << cmds[i] << " -> " << err;
        }
    }
    EXPECT_EQ(r.answers[0]["scene"], "GUI");
    EXPECT_EQ(r.answers[1]["scene"], "Other");
    // frames counts from the start of the process, not per command: 1 for the load and 2 for the
    // step make 3. The advance of 0.1 s then adds 6 frames of 1/60 s, which makes 9.
    EXPECT_EQ(r.answers[2]["frames"], 3);  // the load took one frame
    EXPECT_EQ(r.answers[3]["frames"], 9);
    EXPECT_EQ(r.answers[4]["found"], false);
    EXPECT_EQ(r.answers[7]["particles"]["plays"], 2);
    EXPECT_EQ(r.answers[7]["animator"]["state"], "Idle");
    // This is the slider's maxValue, read before the set to 19.9, which stays just below it.
    EXPECT_EQ(r.answers[8]["value"], 20);
    EXPECT_EQ(r.answers[11]["value"], 5);
    EXPECT_EQ(r.answers[12]["platform"], "desktop");
    EXPECT_EQ(r.answers[12]["timeScale"], 1);
}

// All the refusals run in one process, so an answer to a later command also proves that the
// earlier ones did not end it.
TEST(DriverProtocol, RefusalsAreClearAndTheProcessGoesOn) {
    struct Case {
        const char* command;
        const char* mustSay;
    };
    // mustSay is a part of the message, enough to tell one cause from another: step -1 is a whole
    // number out of range, while step 1.5 is no whole number at all. The prefs values lie one past
    // each end of a signed 32-bit integer, and the step of twenty nines is too big even for 64
    // bits, so it must be caught while parsing and not wrap round to a small count.
    const Case cases[] = {
        {"fly", "unknown command fly"},
        {"step", "usage: step N"},
        {"step -1", "out of range"},
        {"step 1.5", "expected an integer"},
        {"step 99999999999999999999", "out of range"},
        {"advance soon", "expected a number"},
        {"advance nan", "expected a number"},
        {"prefs set cashin 2147483648", "out of range"},
        {"prefs set cashin -2147483649", "out of range"},
        {"prefs set cashin x", "expected an integer"},
        {"prefs delete cashin", "usage: prefs"},
        {"get /Nowhere", "no object at /Nowhere"},
        {"get ~Panel", "no active object named Panel"},
        {"get #Missing", "no object tagged Missing"},
        {"get Slider@5", "only 1 instances"},
        {"get Slider@2147483647", "only 1 instances"},  // the upper bound is a number, just no instance
        {"get Slider@2147483648", "out of range"},
        {"field /Canvas/Go:Button.onTap[2147483647]", "past the end"},
        {"get Nonsense", "no component class Nonsense"},
        {"get /Fx:Slider", "no Slider component on /Fx"},
        {"field /Canvas/Bar:Slider.colour", "Slider has no field colour"},
        {"field /Fx.state", "needs a component"},
        {"press /Canvas/Locked", "not interactable"},
        {"press /Canvas/Off", "not active in the hierarchy"},
        {"press /Fx", "has no Button"},
        {"call /Fx:ParticleEffect explode", "has no operation explode"},
        {"call /Fx:ParticleEffect play 3", "takes no argument"},
        {"call /Fx play", "not a component"},
        {"set /Canvas/Bar:Slider.value lots", "expected a number"},
        {"load Nowhere", "no scene named Nowhere"},
        {"load ../driver/scenes/GUI", "bad scene name"},
        {"load Bad", "Bad.json: object /X: field Slider.value: expected a number"},
    };
    std::vector<std::string> cmds;
    for (auto& c : cases) cmds.push_back(c.command);
    // One harmless command after the last refusal, to see which scene is still loaded.
    cmds.push_back("scene");
    DriverRun r = run(cmds);
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_EQ(r.answers.size(), cmds.size()) << r.stderrText;
    // Counts over cases and not over the answers, because the last answer belongs to the added
    // scene command.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const json& a = r.answers[i];
        EXPECT_EQ(a["ok"], false) << cases[i].command;
        // A missing error reads as an empty text, so the check below fails with the command's name
        // instead of an exception ending the test.
        std::string err = a.value("error", "");
        EXPECT_NE(err.find(cases[i].mustSay), std::string::npos) << cases[i].command << " -> " << err;
    }
    // The refused load left the scene as it was.
    EXPECT_EQ(r.answers.back()["scene"], "GUI");
}

TEST(DriverProtocol, ARefusedLoadLeavesTheSceneRunningAndTheNextLoadWorks) {
    const std::string nul("load \0", 6), control = "load GU\x01I", longName = "load " + std::string(256, 'G');
    DriverRun r = run({nul, "step 1", control, "load Bad", "step 1", longName, "step 1", "load Other", "scene"});
    EXPECT_EQ(r.exitCode, 0) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 9u) << r.stderrText;
    // Pairs of an answer's index and what it must say; the indexes between them are the steps
    // checked further down.
    const std::pair<size_t, const char*> refusals[] = {
        {0, "control character"}, {2, "control character"}, {3, "Bad.json"}, {5, "scene name too long"}};
    for (auto [i, mustSay] : refusals) {
        EXPECT_EQ(r.answers[i]["ok"], false) << i;
        std::string err = r.answers[i].value("error", "");
        EXPECT_NE(err.find(mustSay), std::string::npos) << i << " -> " << err;
        // The refusal has to name its cause; a general internal error would not tell the user what
        // was wrong with the name.
        EXPECT_EQ(err.find("internal error"), std::string::npos) << err;
    }
    // A step follows each kind of refusal, to show that frames still run in the scene that was
    // there before.
    for (size_t i : {1, 4, 6}) EXPECT_EQ(r.answers[i]["ok"], true) << i << " " << r.answers[i].dump();
    EXPECT_EQ(r.answers[7]["ok"], true) << r.answers[7].dump();
    EXPECT_EQ(r.answers[8]["scene"], "Other");
}

TEST(DriverProtocol, ReferencesAndFieldsResolve) {
    DriverRun r = run({"get #Hint", "get #Hint!", "get ~Label", "get Text@2", "get Text",
                       "field /Canvas/Go:Button.onTap", "set /Canvas/Bar:Slider.value 25",
                       "get /Canvas/Bar", "get /Panel", "field /Chase:ChaseCamera.target", "quit"});
    ASSERT_EQ(r.answers.size(), 11u) << r.stderrText;
    EXPECT_EQ(r.answers[0]["text"], "hello");   // first with the tag, active or not
    EXPECT_EQ(r.answers[1]["text"], "second");  // first active one
    EXPECT_EQ(r.answers[2]["text"], "second");
    // Text@2 and plain Text reach the same object here. It lies under /Panel, which is inactive,
    // so a reference by class finds objects that a ~ reference passes over.
    EXPECT_EQ(r.answers[3]["path"], "/Panel/Inner");
    EXPECT_EQ(r.answers[4]["path"], "/Panel/Inner");  // latest instance
    // A tap action is written as target, operation and argument; the argument is null because play
    // takes none.
    EXPECT_EQ(r.answers[5]["value"], json::parse(R"([["/Fx:ParticleEffect", "play", null]])"));
    // Reads back the 25 set by the command before it: the value is held to the slider's maximum of
    // 20.
    EXPECT_EQ(r.answers[7]["value"], 20);  // the slider clamps
    EXPECT_EQ(r.answers[8]["active"], false);
    EXPECT_EQ(r.answers[8]["children"], json::parse(R"(["/Panel/Inner"])"));
    // Compares the whole answer, so an extra key would fail as well as a wrong value.
    EXPECT_EQ(r.answers[9], json::parse(R"({"ok": true, "value": null})"));  // never set: null, not "gone"
}

// Time commands run whole frames: any time above zero is at least one, and
// until-log stops at its limit, not a frame later. Integers take their
// upper bounds.
TEST(DriverProtocol, FrameCountsAndUpperBounds) {
    DriverRun r = run({"advance 0.01", "advance 0.0001", "advance 0", "until-log nothing 0.05",
                       "prefs set cashin 2147483647", "prefs set cashin -2147483648", "prefs get cashin", "quit"});
    ASSERT_EQ(r.answers.size(), 8u) << r.stderrText;
    // 0.01 s is less than a frame of 1/60 s but still runs one, and 0.0001 s runs a second. An
    // advance of 0 runs none, so the count stays at 2.
    EXPECT_EQ(r.answers[0]["frames"], 1);
    EXPECT_EQ(r.answers[1]["frames"], 2);
    EXPECT_EQ(r.answers[2]["frames"], 2);
    EXPECT_EQ(r.answers[3]["found"], false);
    // realtime also counts from the start: two frames from the advances, then 0.05 s, which is
    // exactly 3 frames, about 0.0833 s in all. A fourth frame would give 0.1 s, far outside the
    // tolerance.
    EXPECT_NEAR(r.answers[3]["realtime"].get<double>(), 2.0 / 60 + 0.05, 1e-3);  // 3 frames, not 4
    EXPECT_EQ(r.answers[4]["value"], 2147483647);
    // The lowest 32-bit value must survive both the set and the later get, so it is checked in
    // both answers.
    EXPECT_EQ(r.answers[5]["value"], -2147483648);
    EXPECT_EQ(r.answers[6]["value"], -2147483648);
}

TEST(DriverProtocol, UntilLogGivesUpAfterItsRealTime) {
    // The text to wait for may contain spaces: the last word is the limit in seconds and what
    // stands before it is the text. The tolerance of one frame allows for the limit falling on a
    // frame's edge.
    DriverRun r = run({"until-log Nothing here 0.5", "log", "quit"});
    ASSERT_EQ(r.answers.size(), 3u);
    EXPECT_EQ(r.answers[0]["found"], false);
    EXPECT_NEAR(r.answers[0]["realtime"].get<double>(), 0.5, 1.0 / 60);
}

// `until` asks its command every frame, before each step: it stops on the
// first frame its condition holds and gives up at its real-time limit. A
// refused answer never matches; a command that moves time is refused.
TEST(DriverProtocol, UntilWaitsOnAnAnswersFieldAndGivesUpAtItsLimit) {
    // The form is a condition, a limit in seconds, then the command to ask. The first four are
    // well formed; the others break one thing each: a command that moves time, an unknown command,
    // no equals sign, no value, no field name, and no command at all.
    DriverRun r = run({"until scene=GUI 1 scene", "until time!=0 1 engine", "until scene=Other 0.05 scene",
                       "until ok=true 0.05 get /Nowhere", "until scene=GUI 1 step 1",
                       "until scene=GUI 1 nosuch", "until scene 1 scene", "until scene= 1 scene",
                       "until =GUI 1 scene", "until scene=GUI 1", "quit"});
    ASSERT_EQ(r.answers.size(), 11u) << r.stderrText;
    EXPECT_EQ(r.answers[0]["found"], true);
    EXPECT_EQ(r.answers[0]["realtime"], 0);  // held at once: no frame ran
    EXPECT_EQ(r.answers[0]["answer"]["scene"], "GUI");
    EXPECT_EQ(r.answers[1]["found"], true);
    EXPECT_NEAR(r.answers[1]["realtime"].get<double>(), 1.0 / 60, 1e-9);  // the first frame moved time
    EXPECT_EQ(r.answers[2]["found"], false);
    // One frame has already run for the second command, so 3 more end at 4/60 s, about 0.0667 s.
    // The scene stays GUI, and the last answer is handed back even though the wait gave up.
    EXPECT_NEAR(r.answers[2]["realtime"].get<double>(), 1.0 / 60 + 0.05, 1e-3);  // 3 frames, not 4
    EXPECT_EQ(r.answers[2]["answer"]["scene"], "GUI");
    EXPECT_EQ(r.answers[3]["found"], false);
    EXPECT_EQ(r.answers[3]["answer"]["ok"], false);
    // The six malformed or refused waits: each must answer with a reason rather than wait out its
    // limit.
    for (size_t i = 4; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.answers[i]["ok"], false);
        EXPECT_FALSE(r.answers[i]["error"].get<std::string>().empty());
    }
    EXPECT_NE(r.answers[4]["error"].get<std::string>().find("step is not one"), std::string::npos);
    EXPECT_NE(r.answers[5]["error"].get<std::string>().find("unknown command nosuch"), std::string::npos);
}

TEST(DriverProtocol, EndOfInputActsAsQuitAndRunsAreDeterministic) {
    // No quit at the end, unlike the other lists: the input simply stops, and the run must still
    // answer all four commands and exit with 0.
    std::vector<std::string> cmds = {"step 30", "set /Canvas/Bar:Slider.value 3.25", "get /Canvas/Bar",
                                     "engine"};
    DriverRun a = run(cmds, {"--seed", "42", "--frame-dt", "0.05"});
    DriverRun b = run(cmds, {"--seed", "42", "--frame-dt", "0.05"});
    EXPECT_EQ(a.exitCode, 0);
    // Compares the raw lines, so the order of keys and the way numbers are written must match too,
    // not just the parsed values.
    EXPECT_EQ(a.rawLines, b.rawLines);
    ASSERT_EQ(a.answers.size(), 4u);
    // 30 steps of the given 0.05 s make 1.5 s, so --frame-dt and not the usual 1/60 s sets the
    // length of a step.
    EXPECT_NEAR(a.answers[0]["realtime"].get<double>(), 1.5, 1e-9);
}

TEST(DriverProtocol, StoreSurvivesARestartAndACorruptStoreIsMovedAside) {
    TempDir data;
    // The data folder outlives each process, so the second run can read only what the first one
    // left on disk.
    DriverRun first = run({"prefs set cashin 1250", "quit"}, {"--data-dir", data.path});
    ASSERT_EQ(first.exitCode, 0);
    DriverRun second = run({"prefs get cashin", "quit"}, {"--data-dir", data.path});
    EXPECT_EQ(second.answers.at(0)["value"], 1250);

    {
        // Overwrites the database in place with plain text. The inner block closes the file before
        // the next run opens it.
        std::ofstream f(data.path + "/prefs.sqlite3", std::ios::trunc | std::ios::binary);
        f << "this is not a database, it is a shopping list";
    }
    // SQLite keeps recent writes in these side files, and leftovers of the old database must not
    // mix with the new contents. Removing a file that is not there is no error, so it does not
    // matter whether the earlier runs left them.
    std::filesystem::remove(data.path + "/prefs.sqlite3-wal");
    std::filesystem::remove(data.path + "/prefs.sqlite3-shm");
    DriverRun third = run({"prefs get cashin", "log", "quit"}, {"--data-dir", data.path});
    EXPECT_EQ(third.exitCode, 0);
    // The 1250 is gone with the old file: the run starts on a fresh store, where cashin reads 0,
    // and does not refuse to start.
    EXPECT_EQ(third.answers.at(0)["value"], 0);
    EXPECT_NE(third.stderrText.find("prefs.sqlite3"), std::string::npos) << third.stderrText;
    bool movedAside = false;
    // The exact new name is left open; one entry in the folder with corrupt in its name is enough.
    for (auto& e : std::filesystem::directory_iterator(data.path))
        movedAside |= e.path().filename().string().find("corrupt") != std::string::npos;
    EXPECT_TRUE(movedAside);
    EXPECT_FALSE(third.answers.at(1)["lines"].empty());  // the message is in the log too
}

TEST(DriverProtocol, StartupRefusals) {
    // A first scene that is not valid for this game: exits non-zero with the message.
    DriverRun bad = runHeadless({"--assets", std::string(RW_TEST_FIXTURES) + "/engine", "--scene", "First"}, {"scene"});
    // Unlike a refused load, which leaves the old scene running, a bad first scene leaves nothing
    // to run: the process ends with 2 and the scene command gets no answer.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.answers.empty());
    EXPECT_NE(bad.stderrText.find("First.json: object /Ads: field components: unknown component class \"Keeper\""),
              std::string::npos)
        << bad.stderrText;
    // --scene names a scene as `load` does: no way out of the scenes folder.
    for (const char* outside : {"../driver/scenes/GUI", "/etc/passwd"}) {
        // The message must be about the name itself, not about a scene that was not found, for a
        // relative path as well as an absolute one.
        DriverRun path = run({"scene"}, {"--scene", outside});
        EXPECT_EQ(path.exitCode, 2) << outside;
        EXPECT_NE(path.stderrText.find("bad scene name"), std::string::npos) << path.stderrText;
    }
    DriverRun opt = runHeadless({"--platform", "ios"}, {});
    EXPECT_EQ(opt.exitCode, 2);
    EXPECT_NE(opt.stderrText.find("--platform takes android or desktop"), std::string::npos);
    DriverRun help = runHeadless({"--help"}, {});
    EXPECT_EQ(help.exitCode, 0);
    // The counterpart of the refused platform: android is taken, and --offline shows up in the
    // engine's answer as no internet.
    DriverRun android = run({"engine", "quit"}, {"--platform", "android", "--offline"});
    EXPECT_EQ(android.answers.at(0)["platform"], "android");
    EXPECT_EQ(android.answers.at(0)["internet"], false);
}
