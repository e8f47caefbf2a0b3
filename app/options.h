#pragma once
// Command-line options of the rampwright program.

#include <string>

#include "engine/engine.h"

struct AppOptions {
    rw::EngineOptions engine;
    bool headless = false;
    std::string script;          // --script FILE: driver commands from a file
    double frameDt = 1.0 / 60.0; // real seconds per headless frame
    std::string firstScene = "GUI";
    bool configGiven = false;    // --config FILE
    bool logFileGiven = false;   // --log-file FILE
    std::string recordAudio;     // --record-audio FILE: the mix, as a WAV file
    bool help = false;
    bool version = false;
};

// Parses argv. Returns "" or a message for a bad option.
std::string parseOptions(int argc, char** argv, AppOptions& out);
const char* usageText();
