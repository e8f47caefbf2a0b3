// Sound figures: what the mix costs a frame (the update that pushes a
// drive's dozen voices to the loopback device, with the device rendering
// the frame's samples as a playback device would on its own thread), and
// making every clip of the game, which happens once, at first use.

#include <benchmark/benchmark.h>

#include "bench/bench_report.h"
#include "engine/audio/sound_mixer.h"
#include "engine/log.h"
#include "menu/menu_sounds.h"
#include "objectives/objective_sounds.h"
#include "vehicle/vehicle_sounds.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

void makeEveryClip(rw::SoundMixer& m) {
    for (int car = 0; car < 10; ++car) vehicle_sounds::engineLoops(m, carVoiceFor("Car" + std::to_string(car)));
    vehicle_sounds::intakeRoar(m);
    vehicle_sounds::turboWhine(m);
    vehicle_sounds::turboBlowOff(m);
    vehicle_sounds::superchargerWhine(m);
    vehicle_sounds::roadRoar(m);
    vehicle_sounds::passWhoosh(m);
    vehicle_sounds::tyreScrub(m);
    vehicle_sounds::gravelCrunch(m);
    vehicle_sounds::grassSwish(m);
    vehicle_sounds::impactKnock(m);
    vehicle_sounds::impactMetal(m);
    vehicle_sounds::impactCrash(m);
    vehicle_sounds::railScrape(m);
    vehicle_sounds::bodyScrape(m);
    vehicle_sounds::tyreSqueal(m);
    vehicle_sounds::wind(m);
    vehicle_sounds::landingThump(m);
    vehicle_sounds::scrape(m);
    vehicle_sounds::nitroBurst(m);
    vehicle_sounds::beamHum(m);
    objective_sounds::spikeBlast(m);
    objective_sounds::failSting(m);
    objective_sounds::finishFanfare(m);
    objective_sounds::coinChime(m);
    menu_sounds::musicLoop(m);
}

void MakeClips(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh mixer in each pass keeps clips from an earlier pass from being reused; making
        // and destroying the log and mixer is timed too.
        rw::Log log;
        rw::SoundMixer m(log);
        makeEveryClip(m);
        benchmark::DoNotOptimize(m.clipSeconds("menu_music"));
    }
}

// The voices of a drive at full cry: the car's four engine loops, its
// intake and turbo, tyres, wind and road, a rail scrape and a hit ringing
// out, the finish beacon's hum; `range(1)` interface chimes on top (the old
// row's twelve voices: four world loops and eight chimes).
void MixFrame(benchmark::State& state) {
    rw::Log log;
    rw::SoundMixer m(log);
    const bool rendered = state.range(0) != 0;
    const bool drive = state.range(1) != 0;
    if (rendered) m.openLoopback();
    makeEveryClip(m);
    std::vector<rw::VoiceId> v;
    std::vector<const char*> world = {"engine_car3_on_high", "tyre_squeal", "wind", "beam_hum"};
    if (drive)
        world.insert(world.end(), {"engine_car3_on_low", "engine_car3_off_low", "engine_car3_off_high", "intake_roar",
                                   "turbo_whine", "tyre_scrub", "road_roar", "rail_scrape", "impact_metal"});
    for (const char* clip : world) v.push_back(m.play(clip, {.loop = true, .position = {3, 1, 5}}));
    for (int i = 0; i < (drive ? 3 : 8); ++i) m.play("coin_chime", {.bus = rw::SoundBus::Interface, .loop = true});
    float t = 0;
    for (auto _ : state) {
        t += 0.01f;
        for (rw::VoiceId id : v) {
            m.setPitch(id, 1 + t - float(int(t)));
            m.setPosition(id, {t, 1, 5});
        }
        m.setListener({t, 2, 0}, {0, 0, 1}, {0, 1, 0});
        m.update(kFrame, 1, 1);
        m.takeRendered();
    }
}

[[maybe_unused]] bool summary = bench::addSummary([](const bench::Results& r) {
    const double frameUs = kFrame * 1e6;
    if (r.has("MixFrame/0/0"))
        bench::addFigure({"sound mix update, 12 voices", r.ns.at("MixFrame/0/0") / 1000, frameUs, "us", 0.01, true,
                          "a 60 Hz frame"});
    if (r.has("MixFrame/1/0"))
        bench::addFigure({"sound mix update and render, 12 voices", r.ns.at("MixFrame/1/0") / 1000, frameUs, "us",
                          0.1, true, "a 60 Hz frame"});
    if (r.has("MixFrame/1/1"))
        bench::addFigure({"sound mix update and render, a drive's 16 voices", r.ns.at("MixFrame/1/1") / 1000,
                          frameUs, "us", 0.15, true, "a 60 Hz frame"});
    if (r.has("MakeClips"))
        bench::addFigure({"making every clip (once, at first use)", r.ns.at("MakeClips") / 1000, frameUs * 30, "us",
                          1.0, true, "half a second"});
});

}  // namespace

BENCHMARK(MakeClips)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(MixFrame)->Args({0, 0})->Args({1, 0})->Args({1, 1})->MinTime(0.5);
