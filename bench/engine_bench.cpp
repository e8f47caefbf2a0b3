// Engine core figures: the cost of a frame per active stepping component,
// that inactive objects cost nothing per frame, and scene file loading.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/register_game.h"
#include "engine/setup/engine_parts.h"
#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_loader.h"
#include "engine/scene_object.h"

namespace {

// A component with a per-frame step that does a little work.
class Spinner : public rw::Component {
    RW_COMPONENT(Spinner)
public:
    float angle = 0;
    static void declare(rw::ClassBuilder<Spinner>& c) { c.field("angle", &Spinner::angle); }

protected:
    void frameStep() override { angle += 0.5f; }
};

rw::ClassRegistry& classes() {
    static rw::ClassRegistry* r = [] {
        auto* reg = new rw::ClassRegistry;
        rw::registerEngineParts(*reg);
        reg->add<Spinner>();
        return reg;
    }();
    return *r;
}

std::unique_ptr<rw::Engine> makeEngine() {
    rw::EngineOptions o;
    o.inMemoryStore = true;
    return std::make_unique<rw::Engine>(o, classes());
}

std::string sceneJson(int objects, int active) {
    std::ostringstream s;
    s << "{\"objects\": [";
    for (int i = 0; i < objects; ++i) {
        if (i) s << ",";
        s << "{\"name\": \"O" << i << "\", \"tag\": \"T" << (i % 7) << "\", \"active\": "
          << (i < active ? "true" : "false") << ", \"position\": [" << i << ", 0, " << (i % 13)
          << "], \"components\": [{\"class\": \"Spinner\", \"angle\": 1.5}]}";
    }
    s << "]}";
    return s.str();
}

void load(rw::Engine& e, const std::string& json) {
    rw::StagedScene st = rw::stageSceneText(e.scene(), classes(), json, "bench.json");
    if (!st.error.empty()) std::abort();
    e.scene().bringToLife(st.roots);
}

// 1,000 active stepping components among `total` objects: the frame cost
// per active component must not grow with the inactive ones.
void BM_FramePerActiveComponent(benchmark::State& state) {
    auto e = makeEngine();
    const int active = 1000;
    load(*e, sceneJson(int(state.range(0)), active));
    e->runFrame(0.001);  // first-frame steps
    for (auto _ : state) e->runFrame(0.001);  // no physics step in the frame
    state.counters["ns_per_active_component"] = benchmark::Counter(
        double(state.iterations()) * active, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerActiveComponent)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
    std::string json = sceneJson(5000, 5000);
    for (auto _ : state) {
        // Only the load is timed: making and tearing down the engine is not.
        state.PauseTiming();
        auto e = makeEngine();
        state.ResumeTiming();
        load(*e, json);
        benchmark::DoNotOptimize(e->scene().objectCount());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

// The authored driving scene with every game class, as the game loads it
// (the goal: under 20 ms).
void BM_LoadDrivingScene(benchmark::State& state) {
    static rw::ClassRegistry* game = [] {
        auto* reg = new rw::ClassRegistry;
        registerAllComponents(*reg);
        return reg;
    }();
    std::ifstream in(std::string(RW_ASSETS_DIR) + "/scenes/GamePlay.json", std::ios::binary);
    std::string json{std::istreambuf_iterator<char>(in), {}};
    for (auto _ : state) {
        state.PauseTiming();
        rw::EngineOptions o;
        o.inMemoryStore = true;
        auto e = std::make_unique<rw::Engine>(o, *game);
        state.ResumeTiming();
        rw::StagedScene st = rw::stageSceneText(e->scene(), *game, json, "GamePlay.json");
        if (!st.error.empty()) std::abort();
        e->scene().bringToLife(st.roots);
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDrivingScene)->Unit(benchmark::kMillisecond);

// For reference: what the JSON library alone takes to parse the same file.
void BM_Load5000ObjectScene_JsonParseOnly(benchmark::State& state) {
    std::string json = sceneJson(5000, 5000);
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(json).size());
}
BENCHMARK(BM_Load5000ObjectScene_JsonParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace


