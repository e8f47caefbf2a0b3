// The authored driving scene: what loading it costs as the engine loads it
// (read, parse, stage, bring to life, the physics of the active objects),
// with all fifteen levels in it. It must stay well under 20 ms.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/register_game.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

rw::ClassRegistry& gameClasses() {
    static rw::ClassRegistry* r = [] {
        auto* reg = new rw::ClassRegistry;
        registerAllComponents(*reg);
        return reg;
    }();
    return *r;
}

void BM_LoadDrivingScene(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        rw::EngineOptions o;
        o.inMemoryStore = true;
        o.assetsDir = RW_ASSETS_DIR;
        auto e = std::make_unique<rw::Engine>(o, gameClasses());
        state.ResumeTiming();
        if (!e->loadSceneNow("GamePlay").empty()) {
            state.SkipWithError("the driving scene did not load");
            break;
        }
        benchmark::DoNotOptimize(e->scene().objectCount());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadDrivingScene)->Unit(benchmark::kMillisecond);

}  // namespace
