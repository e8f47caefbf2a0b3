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
//   TrackLength/Load/K        a generated level in the driving scene: the
//                             scene loaded from the menu with the kit's
//                             stress track of K km staged into it as a
//                             player's track is, brought to life, and the
//                             first frame (laying the track out is not
//                             timed); anchor: the same at 5 km
//   GamePlay/Memory           the peak resident memory of the game binary
//                             driving level 0 headless for 60 s (anchor:
//                             64 MB)

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/register_game.h"
#include "autopilot/autopilot.h"
#include "bench/bench_report.h"
#include "bench/shared_assets.h"
#include "bench/stress_level.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"
#include "engine/session_tap.h"
#include "engine/transform.h"
#include "engine/widgets/button.h"
#include "playertracks/track_drive.h"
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
    o.assets = bench::sharedAssets();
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
        start = car->transform().position();
    }
    // The run is over: the finish holds the car still, or the autopilot
    // gave up (a fail), or it has taken far too long.
    bool over() const {
        const rw::RigidBody* rb = car->body();
        return (rb && rb->isKinematic()) || (pilot && !pilot->on()) || engine->clock().time() - started > 300;
    }
    double gameTime() const { return engine->clock().time() - started; }
    // Metres along the ground from the start: the check that the car
    // really drove while it was timed.
    double driven() const {
        rw::Vec3 p = car->transform().position();
        return std::hypot(p.x - start.x, p.z - start.z);
    }
    rw::Vec3 start;
};

// Times the physics inside the frames it is told of: from the start of
// each physics step (its components' physics steps: the car's controller,
// its airborne handling) to the end of the world's step with its trigger
// events. That is the anchor of the headless frame: the same steps of the
// same world with the car really driving, measured in the same run.
class PhysicsTimer : public rw::SessionTap {
public:
    double seconds = 0;
    long steps = 0;
    void physicsStepping() override { began_ = std::chrono::steady_clock::now(); }
    void physicsStepped() override {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - began_).count();
        ++steps;
    }

private:
    std::chrono::steady_clock::time_point began_;
};

// Kept out of line so a profiler can collect just the timed frames
// (valgrind --toggle-collect='*timedFrame*').
[[gnu::noinline]] void timedFrame(rw::Engine& e) { e.runFrame(kFrame); }

// Whole laps of a level, each from the mission start to its end; setting
// up the next lap is not timed. Both clocks are wall clocks read in the
// same frames, so a loaded machine slows ours and the anchor alike.
void HeadlessDrive(benchmark::State& state) {
    const int level = int(state.range(0));
    auto d = std::make_unique<Drive>(level);
    PhysicsTimer physics;
    d->engine->setSessionTap(&physics);
    double simulated = 0, frames = 0, driven = 0, frameCount = 0;
    int laps = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        timedFrame(*d->engine);
        frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++frameCount;
        if (d->over()) {
            state.PauseTiming();
            simulated += d->gameTime();
            driven += d->driven();
            ++laps;
            d = std::make_unique<Drive>(level);
            d->engine->setSessionTap(&physics);
            state.ResumeTiming();
        }
    }
    simulated += d->gameTime();
    driven += d->driven();
    state.counters["x_realtime"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["laps"] = laps;
    state.counters["autopilot"] = d->pilot ? 1 : 0;
    state.counters["objects"] = double(d->engine->physics().worldObjectCount());
    state.counters["colliders"] = double(d->engine->physics().colliderCount());
    // A frame (1/60 s) against a physics step (0.02 s) of the same run; and
    // both per game second, which also weighs the 60 frames against the 50
    // steps of each simulated second.
    state.counters["frame_us"] = frameCount > 0 ? frames * 1e6 / frameCount : 0;
    state.counters["step_us"] = physics.steps > 0 ? physics.seconds * 1e6 / double(physics.steps) : 0;
    state.counters["frame_us_per_s"] = simulated > 0 ? frames * 1e6 / simulated : 0;
    state.counters["physics_us_per_s"] = simulated > 0 ? physics.seconds * 1e6 / simulated : 0;
    state.counters["steps_per_s"] = simulated > 0 ? double(physics.steps) / simulated : 0;
    state.counters["metres_per_s"] = simulated > 0 ? driven / simulated : 0;
}

// Untimed: the menu again, as a player goes back to it between two runs.
void backToMenu(benchmark::State& state, rw::Engine& e) {
    state.PauseTiming();
    e.loadSceneNow("GUI");
    e.runFrame(kFrame);
    state.ResumeTiming();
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
        backToMenu(state, *e);
        std::string err = e->loadSceneNow("GamePlay");
        if (!err.empty()) throw std::runtime_error(err);
        if (firstFrame) e->runFrame(kFrame);
    }
    state.counters["objects"] = double(e->scene().objectCount());
}

// A long level's load: the driving scene from the menu with the kit's
// stress track laid in as a player's track is (no level switched on), its
// first frame included.
void TrackLengthLoad(benchmark::State& state) {
    auto e = makeEngine();
    e->prefs().setInt(progress::kLevelNumber, progress::kPlayerTrackLevel);
    e->loadSceneNow("GamePlay");
    e->runFrame(kFrame);
    const std::string level = bench::stressLevelJson(double(state.range(0)), playertracks::sceneOptions(*e));
    for (auto _ : state) {
        backToMenu(state, *e);
        std::string err = e->loadSceneNow("GamePlay");
        rw::StagedScene staged = rw::stageSceneText(e->scene(), e->classes(), level, "stress track");
        if (!err.empty() || !staged.error.empty()) throw std::runtime_error(err + staged.error);
        e->scene().bringToLife(staged.roots);
        e->runFrame(kFrame);
    }
    state.counters["objects"] = double(e->scene().objectCount());
    state.counters["chunks_waiting"] = double(e->physics().pendingChunkCount());
}

// The anchor of the load: the same file read and parsed whole into a
// document by the JSON library, nothing made of it (freeing the document
// is not timed).
void BareParse(benchmark::State& state) {
    const std::string path = std::string(RW_ASSETS_DIR) + "/scenes/GamePlay.json";
    size_t values = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        nlohmann::json doc = nlohmann::json::parse(ss.str());
        values = doc.at("objects").size();
        benchmark::DoNotOptimize(doc);
        state.PauseTiming();
        doc = nullptr;
        state.ResumeTiming();
    }
    if (values == 0) bench::fail("the bare parse read no objects from " + path);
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
        if (name.rfind("GamePlay/HeadlessDrive/", 0) != 0) continue;
        const std::string level = name.substr(23);
        // A lap that went nowhere measures no driving: the anchor would be
        // a parked car's physics.
        if (counters.at("metres_per_s") < 5 || counters.at("steps_per_s") < 49 || counters.at("autopilot") != 1)
            bench::fail("headless driving, level " + level + ": the car did not drive the level (" +
                        std::to_string(counters.at("metres_per_s")) + " m/s, " +
                        std::to_string(counters.at("steps_per_s")) + " physics steps per game second)");
        // Per game second: slow motion runs many frames with few steps, so
        // a frame against a step would flatter the frame.
        bench::addFigure({"headless frames vs their physics, level " + level, counters.at("frame_us_per_s"),
                          counters.at("physics_us_per_s"), "us", 1.3, true,
                          "its physics steps, per game s (" + std::to_string(int(counters.at("x_realtime"))) +
                              "x real time; a frame " + std::to_string(counters.at("frame_us")).substr(0, 5) +
                              " us, a step " + std::to_string(counters.at("step_us")).substr(0, 5) + " us)"});
    }
    if (r.has("GamePlay/Load") && r.has("GamePlay/BareParse")) {
        const double parse = r.ns.at("GamePlay/BareParse") / 1e6;
        bench::addFigure({"GamePlay load", r.ns.at("GamePlay/Load") / 1e6, parse, "ms", 0.5, true,
                          "a bare JSON document parse of the file"});
        if (r.has("GamePlay/LoadAndFirstFrame"))
            bench::addFigure({"GamePlay load and first frame", r.ns.at("GamePlay/LoadAndFirstFrame") / 1e6, parse,
                              "ms", 0.7, true, "a bare JSON document parse of the file"});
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
    if (r.counters.count("GamePlay/Memory"))
        bench::addFigure({"peak memory, game driving 60 s", r.counters.at("GamePlay/Memory").at("peak_MB"),
                          64, "MB", 1.0, true, "64 MB"});
});

}  // namespace

BENCHMARK(HeadlessDrive)->Name("GamePlay/HeadlessDrive")->Arg(0)->Arg(7)->Arg(14)->MinTime(2.0);
BENCHMARK(BareParse)->Name("GamePlay/BareParse")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Load, alone, false)->Name("GamePlay/Load")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(Load, first_frame, true)->Name("GamePlay/LoadAndFirstFrame")->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(TrackLengthLoad)->Name("TrackLength/Load")->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(CarTable)->Name("GamePlay/CarTable")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Memory)->Name("GamePlay/Memory")->Iterations(1)->Unit(benchmark::kMillisecond);
