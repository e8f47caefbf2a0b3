#pragma once
// The sounds of vehicle play, made by code on first use: each function
// makes its clip in the mixer if it is not there yet and returns its name.

#include <cstdint>
#include <string>
#include <string_view>

namespace rw {
class SoundMixer;
}

// What makes one car's engine sound like itself.
struct CarVoice {
    int index = 0;        // the car model, 0..9
    int period = 700;     // samples of one firing cycle at idle (44.1 kHz)
    float odd = 0.6f;     // weight of the odd harmonics (a hollow, boxy note)
    float bright = 0.5f;  // how slowly the harmonics fall off
    float rasp = 0.15f;   // intake noise riding on each cycle
};

// The voice of the car model named "Car<N>"; other names hash to one.
CarVoice carVoiceFor(std::string_view carName);

namespace vehicle_sounds {
// A loop of whole cycles at the voice's idle pitch.
std::string engineNote(rw::SoundMixer& m, const CarVoice& v);
// Idle frequency of a voice's engine note, Hz.
float engineIdleHz(const CarVoice& v);
const char* tyreSqueal(rw::SoundMixer& m);  // loop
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
