// The game's own figures, on the authored driving scene "GamePlay":
//   GamePlay/HeadlessDrive/L  whole engine frames (every component, the
//                             physics at its own 0.02 s step, triggers,
//                             routines) of 1/60 s while the autopilot drives
//                             level L from its start to its finish, lap
//                             after lap: "x_realtime" is game seconds
//                             simulated per second of CPU (anchor: 3,000x)
//   GamePlay/Load             the scene load from the menu, and with
//   GamePlay/LoadAndFirstFrame  its first frame (which starts every
//                             component and builds the physics world)
//                             (anchor: 20 ms)
//   GamePlay/CarTable         the table of the car tests: the autopilot
//                             drives every level in every car of the
//                             garage, each run from the mission start to
//                             its end, in whole engine frames of 1/60 s;
//                             its CPU time against its parts measured in
//                             the same run: a load and first frame per
//                             run and its game seconds at the headless
//                             driving rate (anchor)
//   GamePlay/Memory           the peak resident memory of the game binary
//                             driving level 0 headless for 60 s (anchor:
//                             64 MB)

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/register_game.h"
#include "autopilot/autopilot.h"
#include "bench/bench_report.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/button.h"
#include "progress/progress_keys.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

rw::ClassRegistry& classes() {
    static rw::ClassRegistry* r = [] {
        auto* reg = new rw::ClassRegistry;
        registerAllComponents(*reg);
        return reg;
    }();
    return *r;
}

std::unique_ptr<rw::Engine> makeEngine() {
    rw::EngineOptions o;
    o.inMemoryStore = true;
    o.headless = true;
    o.assetsDir = RW_ASSETS_DIR;
    return std::make_unique<rw::Engine>(o, classes());
}

void press(rw::Engine& e, const char* path) {
    rw::SceneObject* o = e.scene().findPath(path);
    auto* b = o ? o->component<rw::Button>() : nullptr;
    if (!b || !b->press()) throw std::runtime_error(std::string("bench: cannot press ") + path);
}

// The player's way in: level and car stored, the scene loaded, the car
// confirmed in the garage and the mission started; then the autopilot
// drives the level's racing line (a scene without one: full throttle).
struct Drive {
    std::unique_ptr<rw::Engine> engine = makeEngine();
    rw::VehicleController* car = nullptr;
    Autopilot* pilot = nullptr;
    double started = 0;

    explicit Drive(int level, int model = 0) {
        engine->prefs().setInt("level_number", level);
        engine->prefs().setInt("MNum", model);
        if (model > 0) engine->prefs().setInt(progress::carKey(model), 1);
        std::string err = engine->loadSceneNow("GamePlay");
        if (!err.empty()) throw std::runtime_error(err);
        engine->runFrame(kFrame);
        press(*engine, "/Canvas/CarSelectionPanel/SelectButton");
        press(*engine, "/Canvas/MissionDialog/StartButton");
        engine->runFrame(kFrame);
        car = engine->physics().firstRunningVehicle();
        if (!car) throw std::runtime_error("bench: no car drives in GamePlay");
        pilot = Autopilot::current(*engine);
        if (pilot && pilot->line()) pilot->setOn(true);
        else pilot = nullptr;
        if (!pilot) car->setInput(1, 0, 0, false);
        started = engine->clock().time();
    }
    // The run is over: the finish holds the car still, or the autopilot
    // gave up (a fail), or it has taken far too long.
    bool over() const {
        const rw::RigidBody* rb = car->body();
        return (rb && rb->isKinematic()) || (pilot && !pilot->on()) || engine->clock().time() - started > 300;
    }
    double gameTime() const { return engine->clock().time() - started; }
};

// Whole laps of a level, each from the mission start to its end; setting
// up the next lap is not timed.
void HeadlessDrive(benchmark::State& state) {
    const int level = int(state.range(0));
    auto d = std::make_unique<Drive>(level);
    double simulated = 0;
    int laps = 0;
    for (auto _ : state) {
        d->engine->runFrame(kFrame);
        if (d->over()) {
            state.PauseTiming();
            simulated += d->gameTime();
            ++laps;
            d = std::make_unique<Drive>(level);
            state.ResumeTiming();
        }
    }
    simulated += d->gameTime();
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["laps"] = laps;
    state.counters["autopilot"] = d->pilot ? 1 : 0;
    state.counters["objects"] = double(d->engine->physics().worldObjectCount());
    state.counters["colliders"] = double(d->engine->physics().colliderCount());
}

// From the menu to the driving scene: the load alone (read, parse, stage,
// bring to life) and, with `firstFrame`, the frame that follows, which
// starts every component and builds the physics world.
void Load(benchmark::State& state, bool firstFrame) {
    auto e = makeEngine();
    e->prefs().setInt("level_number", 0);
    e->loadSceneNow("GamePlay");  // sounds and meshes made once per engine, as in the game
    e->runFrame(kFrame);
    for (auto _ : state) {
        state.PauseTiming();
        e->loadSceneNow("GUI");
        e->runFrame(kFrame);
        state.ResumeTiming();
        std::string err = e->loadSceneNow("GamePlay");
        if (!err.empty()) throw std::runtime_error(err);
        if (firstFrame) e->runFrame(kFrame);
    }
    state.counters["objects"] = double(e->scene().objectCount());
}

// The game binary, headless, fed `commands`; returns its peak resident
// memory (VmHWM, which starts afresh at exec) read just before it quits.
double peakMegabytes(const std::vector<std::string>& commands) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("bench: no pipe");
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[1]);
        close(out[0]);
        execl(RW_GAME_BIN, RW_GAME_BIN, "--headless", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    FILE* to = fdopen(in[1], "w");
    FILE* from = fdopen(out[0], "r");
    char line[65536];
    bool ok = true;
    for (const std::string& c : commands) {
        std::fprintf(to, "%s\n", c.c_str());
        std::fflush(to);
        // One answer per command: wait for it, so the work is done.
        ok = ok && std::fgets(line, sizeof line, from) && std::strstr(line, "\"ok\":true");
    }
    double mb = 0;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string l; std::getline(status, l);)
        if (l.rfind("VmHWM:", 0) == 0) mb = std::stod(l.substr(6)) / 1024.0;
    std::fprintf(to, "quit\n");
    std::fclose(to);
    while (std::fgets(line, sizeof line, from)) {
    }
    std::fclose(from);
    int st = 0;
    waitpid(pid, &st, 0);
    if (!ok || !WIFEXITED(st) || WEXITSTATUS(st) != 0) throw std::runtime_error("bench: the game did not drive");
    return mb;
}

// Every level in every car, one run each: the work of `make car-table`
// without the processes around it.
void CarTable(benchmark::State& state) {
    double simulated = 0;
    int runs = 0;
    for (auto _ : state) {
        for (int level = 0; level < progress::kLevelCount; ++level)
            for (int model = 0; model < progress::kCarCount; ++model) {
                Drive d(level, model);
                while (!d.over()) d.engine->runFrame(kFrame);
                simulated += d.gameTime();
                ++runs;
            }
    }
    state.counters["game_s"] = simulated;
    state.counters["runs"] = runs;
}

void Memory(benchmark::State& state) {
    double mb = 0;
    for (auto _ : state)
        mb = peakMegabytes({"prefs set level_number 0", "load GamePlay", "step 2",
                            "press /Canvas/CarSelectionPanel/SelectButton", "press /Canvas/MissionDialog/StartButton",
                            "drive 1 0 0", "advance 60"});
    state.counters["peak_MB"] = mb;
}

[[maybe_unused]] bool summary = bench::addSummary([](const bench::Results& r) {
    for (auto& [name, counters] : r.counters) {
        if (name.rfind("GamePlay/HeadlessDrive/", 0) == 0)
            bench::addFigure({"headless driving, level " + name.substr(23), counters.at("x_realtime"), 3000, "x",
                              1.0, false, "3,000x real time"});
    }
    // The table costs no more than its parts measured in this run: a scene
    // load and first frame per run, and its game seconds at the headless
    // driving rate (the mean of the levels driven).
    if (r.has("GamePlay/CarTable") && r.has("GamePlay/LoadAndFirstFrame")) {
        double rate = 0;
        int rates = 0;
        for (auto& [name, counters] : r.counters)
            if (name.rfind("GamePlay/HeadlessDrive/", 0) == 0) {
                rate += counters.at("x_realtime");
                ++rates;
            }
        const auto& table = r.counters.at("GamePlay/CarTable");
        if (rates > 0) {
            const double parts = table.at("runs") * r.ns.at("GamePlay/LoadAndFirstFrame") / 1e9 +
                                 table.at("game_s") / (rate / rates);
            bench::addFigure({"car table, every level in every car", r.ns.at("GamePlay/CarTable") / 1e9, parts, "s",
                              1.25, true, "its loads and game time at this run's rates"});
        }
    }
    if (r.has("GamePlay/Load"))
        bench::addFigure({"GamePlay load", r.ns.at("GamePlay/Load") / 1e6, 20, "ms", 1.0, true, "20 ms"});
    if (r.has("GamePlay/LoadAndFirstFrame"))
        bench::addFigure({"GamePlay load and first frame", r.ns.at("GamePlay/LoadAndFirstFrame") / 1e6, 20, "ms",
                          1.0, true, "20 ms"});
    if (r.counters.count("GamePlay/Memory"))
        bench::addFigure({"peak memory, game driving 60 s", r.counters.at("GamePlay/Memory").at("peak_MB"),
                          64, "MB", 1.0, true, "64 MB"});
});

}  // namespace

BENCHMARK(HeadlessDrive)->Name("GamePlay/HeadlessDrive")->Arg(0)->Arg(7)->Arg(14)->MinTime(2.0);
BENCHMARK_CAPTURE(Load, alone, false)->Name("GamePlay/Load")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Load, first_frame, true)->Name("GamePlay/LoadAndFirstFrame")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(CarTable)->Name("GamePlay/CarTable")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory)->Name("GamePlay/Memory")->Iterations(1)->Unit(benchmark::kMillisecond);
