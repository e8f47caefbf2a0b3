#pragma once
// The sounds of vehicle play, made by code on first use: each function
// makes its clip in the mixer if it is not there yet and returns its name.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {
class SoundMixer;
}

// What makes one car's engine sound like itself: its layout (how many
// cylinders fire when in the crank's two turns, and how evenly), its rev
// range, its exhaust's resonances and its breathing.
enum class Induction { Natural, Turbo, Supercharger };

struct CarVoice {
    int index = 0;            // the car model, 0..9
    const char* layout = "";  // for people: "inline 4", "cross-plane V8", ...
    int cylinders = 4;
    // Crank angle of each firing within the 720 degree cycle, and how
    // strong each cylinder's pulse reaches the tailpipe (uneven banks and
    // pipes: the burble).
    float firing[12] = {0, 180, 360, 540};
    float pulse[12] = {1, 1, 1, 1};
    float idleRpm = 850, redlineRpm = 6800;
    float exhaustHz = 420;  // the main pipe resonance
    float bodyHz = 140;     // a low boom of the silencer
    float rasp = 0.3f;      // intake and exhaust noise, 0..1
    float bright = 0.5f;    // how sharp each firing is, 0..1
    Induction induction = Induction::Natural;
};

// The voice of the car model named "Car<N>"; other names hash to one.
CarVoice carVoiceFor(std::string_view carName);
// Engine speed at revs 0 (idle) to 1 (the redline).
float engineRpm(const CarVoice& v, float revs);
// Firings per second at `rpm`: the engine note's fundamental.
float firingHz(const CarVoice& v, float rpm);

namespace vehicle_sounds {
// The clips below are made once per mixer's cache (SoundMixer::madeClips,
// the engine's cache when the engine made the mixer).
// The engine's four loops, whole firing cycles recorded at a low and a high
// engine speed (kLowRpm, kHighRpm), on throttle (hard pulses, breathing
// noise) and off it (soft, muffled pulses with the odd pop).
constexpr float kLowRpm = 1500, kHighRpm = 4500;
enum class EngineLayer { OnLow, OnHigh, OffLow, OffHigh };
std::string engineLoop(rw::SoundMixer& m, const CarVoice& v, EngineLayer layer);
// Makes all four.
void engineLoops(rw::SoundMixer& m, const CarVoice& v);
const char* intakeRoar(rw::SoundMixer& m);      // loop, at kHighRpm
const char* turboWhine(rw::SoundMixer& m);      // loop
const char* turboBlowOff(rw::SoundMixer& m);
const char* superchargerWhine(rw::SoundMixer& m); // loop, at kHighRpm
const char* roadRoar(rw::SoundMixer& m);        // loop
const char* passWhoosh(rw::SoundMixer& m);
const char* tyreSqueal(rw::SoundMixer& m);  // loop
// Tyres on the ground: scrubbing sideways, and rolling on gravel or grass.
const char* tyreScrub(rw::SoundMixer& m);     // loop
const char* gravelCrunch(rw::SoundMixer& m);  // loop
const char* grassSwish(rw::SoundMixer& m);    // loop
const char* wind(rw::SoundMixer& m);        // loop
const char* landingThump(rw::SoundMixer& m);
const char* scrape(rw::SoundMixer& m);
const char* nitroBurst(rw::SoundMixer& m);
// Collisions: a small knock; a clang of metal (a rail, a post); the crunch
// of a hard crash; and two loops for sliding contact, metal along a rail
// and the body along the ground or a wall.
const char* impactKnock(rw::SoundMixer& m);
const char* impactMetal(rw::SoundMixer& m);
const char* impactCrash(rw::SoundMixer& m);
const char* railScrape(rw::SoundMixer& m);  // loop
const char* bodyScrape(rw::SoundMixer& m);  // loop
const char* beamHum(rw::SoundMixer& m);     // loop
}  // namespace vehicle_sounds
