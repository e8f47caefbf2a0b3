// Commands that the program adds to the headless driver: they answer in the
// driver's one-line JSON beside its own commands, nested answers and lists
// of them included, and refuse like the engine's own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "tests/support/game_harness.h"

namespace {

rw::DriverCommands sampleCommands() {
    return {{"echo",
             [](rw::Engine& e, const std::vector<std::string>& args) {
                 if (args.empty()) throw rw::DriverError("usage: echo WORD...");
                 rw::ValueList words(args.begin(), args.end());
                 std::vector<rw::DriverAnswer> each;
                 for (size_t i = 0; i < args.size(); ++i) {
                     rw::DriverAnswer w;
                     w.set("index", int64_t(i)).set("word", args[i]);
                     each.push_back(w);
                 }
                 rw::DriverAnswer clock;
                 clock.set("frames", int64_t(e.clock().frameCount()));
                 rw::DriverAnswer a;
                 a.set("words", rw::Value(words)).set("each", each).set("clock", clock).set("half", 0.5).set(
                     "none", rw::Value());
                 return a;
             }}};
}

TEST(DriverCommands, AnAddedCommandAnswersBesideTheEnginesOwnAndRefusesCleanly) {
    GameHarness h;
    rw::Driver d(h.engine(), 1.0 / 60.0, sampleCommands());
    EXPECT_EQ(d.handle("step 2"), R"({"ok":true,"frames":2,"time":0.03333333333333333,"realtime":0.03333333333333333})");
    auto a = nlohmann::json::parse(d.handle("echo a b"));
    EXPECT_EQ(a.dump(), R"({"clock":{"frames":2},"each":[{"index":0,"word":"a"},{"index":1,"word":"b"}],"half":0.5,"none":null,"ok":true,"words":["a","b"]})");
    // "ok" comes first on the line, then the fields in the order set.
    EXPECT_EQ(d.handle("echo x").rfind(R"({"ok":true,"words":["x"],"each":)", 0), 0u);
    EXPECT_EQ(d.handle("echo"), R"({"ok":false,"error":"usage: echo WORD..."})");
    EXPECT_EQ(d.handle("nosuch"), R"({"ok":false,"error":"unknown command nosuch"})");
    EXPECT_FALSE(d.finished());
}

TEST(DriverCommandsDeathTest, AnAddedCommandCannotTakeAnEngineCommandsName) {
    GameHarness h;
    rw::DriverCommands clash = {{"step", [](rw::Engine&, const std::vector<std::string>&) { return rw::DriverAnswer(); }}};
    EXPECT_DEATH(rw::Driver(h.engine(), 1.0 / 60.0, clash), "driver command 'step' is empty or taken");
}

}  // namespace
