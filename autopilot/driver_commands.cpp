// The driver commands of the autopilot and the run figures:
//   autopilot on|off   switches the autopilot of the driving scene
//   autopilot          answers on, level, progress (0..1 along the racing line)
//   keyboard on SEED|off  switches the keyboard-player bot (KeyboardPilot)
//   keyboard           answers on, seed
//   run                answers what the current run measured (RunTracker)
// Both refuse outside a scene that has them (the menu).

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "autopilot/autopilot.h"
#include "autopilot/components.h"
#include "autopilot/keyboard_pilot.h"
#include "autopilot/run_tracker.h"
#include "engine/engine.h"

namespace {

rw::DriverAnswer autopilotCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    // The words are checked before the scene is looked at, so a wrong word gets the usage text
    // even where there is no autopilot.
    if (args.size() > 1 || (args.size() == 1 && args[0] != "on" && args[0] != "off"))
        throw rw::DriverError("usage: autopilot [on|off]");
    Autopilot* pilot = Autopilot::current(engine);
    if (!pilot) throw rw::DriverError("no autopilot in scene " + engine.sceneName());
    // The bot must let go before the autopilot goes on: its stop() zeroes the car's input if it is
    // still the pilot.
    if (args.size() == 1 && args[0] == "on")
        if (KeyboardPilot* bot = KeyboardPilot::current(engine)) bot->stop();
    if (args.size() == 1) pilot->setOn(args[0] == "on");
    RunTracker* run = RunTracker::current(engine);
    rw::DriverAnswer a;
    // Read after the switch above, so the answer shows the new state. The level is an empty value
    // in a scene without a RunTracker.
    a.set("on", pilot->on())
        .set("level", run ? rw::Value(run->level()) : rw::Value())
        .set("progress", double(pilot->progress()));
    return a;
}

rw::DriverAnswer keyboardCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    // Needs exactly two words, so `keyboard on` without a seed leaves this false and ends in the
    // usage error below.
    const bool on = args.size() == 2 && args[0] == "on";
    uint64_t seed = 0;
    if (on) {
        size_t used = 0;
        try {
            seed = std::stoull(args[1], &used);
        } catch (const std::exception&) {
            // stoull throws on text without a number and on one past 64 bits; both are turned into
            // the refusal below.
            used = 0;
        }
        // stoull stops at the first character that is no digit and wraps negative numbers instead
        // of refusing them. For "12x" it uses 2 of 3 characters, so the lengths differ and the
        // seed is refused.
        if (used == 0 || used != args[1].size() || args[1][0] == '-')
            throw rw::DriverError("keyboard: the seed must be a whole number, not " + args[1]);
    }
    if (!(args.empty() || on || (args.size() == 1 && args[0] == "off")))
        throw rw::DriverError("usage: keyboard [on SEED|off]");
    KeyboardPilot* bot = KeyboardPilot::current(engine);
    if (!bot) throw rw::DriverError("no keyboard player in scene " + engine.sceneName());
    if (on) {
        // The autopilot goes off first, because start() takes the car at once.
        if (Autopilot* pilot = Autopilot::current(engine)) pilot->setOn(false);
        bot->start(seed);
    } else if (!args.empty()) {
        bot->stop();
    }
    rw::DriverAnswer a;
    a.set("on", bot->on()).set("seed", rw::Value(int64_t(bot->seed())));
    return a;
}

rw::DriverAnswer runCommand(rw::Engine& engine, const std::vector<std::string>& args) {
    if (!args.empty()) throw rw::DriverError("usage: run");
    RunTracker* run = RunTracker::current(engine);
    if (!run) throw rw::DriverError("no run in scene " + engine.sceneName());
    // One nested answer for each jump, in the order they were landed; the list is empty when there
    // were none.
    std::vector<rw::DriverAnswer> jumps;
    for (const RunTracker::Jump& j : run->jumps()) {
        rw::DriverAnswer e;
        e.set("air", double(j.air)).set("distance", double(j.distance)).set("height", double(j.height));
        jumps.push_back(std::move(e));
    }
    rw::DriverAnswer a;
    a.set("level", run->level())
        .set("time", run->time())
        .set("distance", double(run->distance()))
        .set("airtime", double(run->airtime()))
        .set("jumps", std::move(jumps))
        .set("resets", run->resets())
        .set("fails", run->fails())
        .set("nitro", run->nitro())
        .set("finished", run->finished());
    return a;
}

}  // namespace

rw::DriverCommands autopilotDriverCommands() {
    return {{"autopilot", autopilotCommand}, {"keyboard", keyboardCommand}, {"run", runCommand}};
}
