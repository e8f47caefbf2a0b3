#pragma once
// Command-line options of the rampwright program.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/engine.h"

struct AppOptions {
    rw::EngineOptions engine;
    bool headless = false;
    std::string script;          // --script FILE: driver commands from a file
    double frameDt = 1.0 / 60.0; // real seconds per headless frame
    std::string firstScene = "GUI";
    bool autopilot = false;      // --autopilot: the driving scenes drive themselves
    std::string replay;          // --replay FILE: play a recorded run headless, print its figures
    std::string watch;           // --watch FILE: play a recorded run in the window
    bool dataDirGiven = false;   // --data-dir DIR
    bool configGiven = false;    // --config FILE
    bool logFileGiven = false;   // --log-file FILE
    std::string recordAudio;     // --record-audio FILE: the mix, as a WAV file
    int level = -1;              // --level N: the window opens in level N's drive
    uint64_t benchFrames = 0;    // --bench-frames N: run N frames uncapped, print the frame figures, quit
    std::optional<bool> fullscreen;  // --fullscreen / --windowed: over the settings file, for this run
    std::string resolution;          // --resolution WxH: the same
    std::string language;            // --language CODE: the texts' language this run (over the settings file's)
    bool help = false;
    bool version = false;
};

// Parses argv; an option's value follows it or joins it after "="
// (--seed 7, --seed=7). Returns "" or a message for a bad option.
std::string parseOptions(int argc, char** argv, AppOptions& out);
const char* usageText();
