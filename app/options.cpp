/*
 * Turns the command line into an AppOptions, or into a message that says what is wrong.
 * parseOptions walks argv, splits joined values off, asks takesValue whether the name needs a
 * value, and hands name and value to takeOption, which checks and stores them. An empty string
 * means success throughout, and the first message ends the parse. Rules that involve two options
 * are checked after the loop, so the order of the options doesn't matter to them.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/player_config.h"
#include "progress/progress_keys.h"

namespace {

// Accepts s only if the whole text is one finite number: from_chars stops at the first character
// it can't use, so "0.5s" leaves p on the "s" and fails. It can already have written out by then,
// so callers must not use out after false.
bool parseDouble(const char* s, double& out) {
    auto [p, ec] = std::from_chars(s, s + std::strlen(s), out);
    // from_chars also reads "inf" and "nan"; isfinite turns them away.
    return ec == std::errc() && *p == '\0' && std::isfinite(out);
}

// Whole decimal numbers only: a minus sign, a leading space, empty text or a value past 64 bits
// gives an error code, and "7x" fails on the leftover "x".
bool parseU64(const char* s, uint64_t& out) {
    auto [p, ec] = std::from_chars(s, s + std::strlen(s), out);
    return ec == std::errc() && *p == '\0';
}

}  // namespace

// The defaults quoted here are plain text, so a changed default in AppOptions must be changed here
// too.
const char* usageText() {
    return "usage: rampwright [options]\n"
           "\n"
           "Rampwright, a stunt-driving game. Without --headless it opens a window.\n"
           "An option's value follows it or joins it after \"=\" (--seed 7, --seed=7).\n"
           "\n"
           "  --headless          run without a window, driven by commands on stdin\n"
           "  --script FILE       read driver commands from FILE instead of stdin\n"
           "  --data-dir DIR      where the saved progress lives (default, with a window:\n"
           "                      $XDG_DATA_HOME/rampwright or ~/.local/share/rampwright;\n"
           "                      headless: none, kept in memory)\n"
           "  --assets DIR        where the scenes are (default: the installed data beside the\n"
           "                      program, else the source tree's assets/)\n"
           "  --platform NAME     android or desktop (default desktop)\n"
           "  --offline           report the internet as unreachable\n"
           "  --seed N            seed of the game's random numbers (default 0)\n"
           "  --frame-dt S        real seconds per headless frame (default 1/60)\n"
           "  --scene NAME        the first scene (default GUI)\n"
           "  --log-stderr        mirror the game's log to stderr\n"
           "  --record-audio FILE headless: render the sound mix to a WAV file\n"
           "  --autopilot         the autopilot drives the car along the racing line\n"
           "  --replay FILE       replay a recorded run headless and print its figures as one JSON line\n"
           "  --watch FILE        replay a recorded run in the window\n"
           "  --config FILE       the player's settings (default, with a window:\n"
           "                      $XDG_CONFIG_HOME/rampwright/settings.conf or ~/.config/rampwright/...;\n"
           "                      headless: none, the defaults)\n"
           "  --log-file FILE     also write the log to FILE, rotated (default, with a window:\n"
           "                      $XDG_STATE_HOME/rampwright/rampwright.log or ~/.local/state/rampwright/...)\n"
           "  --level N           open the window in level N's drive (the current car, the mission started)\n"
           "  --bench-frames N    run N window frames uncapped, print fps and CPU ms per frame, quit\n"
           "  --fullscreen        open fullscreen this time (default: the settings file's choice)\n"
           "  --windowed          open in a window this time (default: the settings file's choice)\n"
           "  --resolution WxH    the window's size this time, from 320x240 (default: the settings file's)\n"
           "  --language CODE     the texts' language this time: auto (the system's), en, de or fr\n"
           "                      (default: the settings file's, at first auto)\n"
           "  --help, --version   prints this list, or the version\n";
}

namespace {

// The options that take a value.
bool takesValue(const std::string& a) {
    // Must agree with the value branches of takeOption: a name missing here arrives there without
    // a value and is reported as unknown, and one listed only here is accepted and does nothing.
    static const char* const names[] = {"--script", "--data-dir", "--assets",   "--platform",     "--seed",
                                        "--frame-dt", "--scene",  "--config",   "--log-file",     "--replay",
                                        "--watch",  "--level",    "--bench-frames", "--record-audio", "--resolution",
                                        "--language"};
    for (const char* n : names)
        if (a == n) return true;
    return false;
}

// One option with its value (nullptr for a flag); "" or what is wrong.
std::string takeOption(const std::string& a, const char* v, AppOptions& o) {
    // Flags and valued options are separate chains; returning from this one keeps a null v away
    // from the assignments and string building below.
    if (!v) {
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--offline") o.engine.online = false;
        else if (a == "--log-stderr") o.engine.logToStderr = true;
        else if (a == "--autopilot") o.autopilot = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--windowed") o.fullscreen = false;
        else return "unknown option " + a;
        return {};
    }
    if (a == "--script") o.script = v;
    else if (a == "--data-dir") o.engine.dataDir = v, o.dataDirGiven = true;
    else if (a == "--assets") o.engine.assetsDir = v;
    else if (a == "--scene") o.firstScene = v;
    else if (a == "--record-audio") o.recordAudio = v;
    else if (a == "--replay") o.replay = v;
    else if (a == "--watch") o.watch = v;
    else if (a == "--config") o.engine.configPath = v, o.configGiven = true;
    else if (a == "--log-file") o.engine.logFile = v, o.logFileGiven = true;
    else if (a == "--resolution") {
        // The settings file's own rule for the size.
        rw::PlayerConfig probe;
        // The probe is a throwaway config: only its verdict counts, and the text itself is stored
        // for later use.
        if (!probe.set("resolution", v).empty())
            return std::string("--resolution takes WIDTHxHEIGHT from 320x240 to 16384x16384, not ") + v;
        o.resolution = v;
    } else if (a == "--language") {
        // The settings file's own rule for the code; one without texts shows English.
        rw::PlayerConfig probe;
        if (!probe.set("language", v).empty())
            return std::string("--language takes auto or a language's code (en, fr, de), not ") + v;
        o.language = v;
    } else if (a == "--platform") {
        std::string p = v;
        if (p == "android") o.engine.platform = rw::PlatformKind::Android;
        else if (p == "desktop") o.engine.platform = rw::PlatformKind::Desktop;
        else return "--platform takes android or desktop, not " + p;
    } else if (a == "--seed") {
        // Parsed straight into the options, so a refused seed may still have changed the field.
        if (!parseU64(v, o.engine.seed)) return std::string("--seed takes a whole number, not ") + v;
    } else if (a == "--level") {
        uint64_t n = 0;
        // The range is checked on the 64-bit value before the cast to int, so a huge number can't
        // wrap round into a valid level.
        if (!parseU64(v, n) || n >= uint64_t(progress::kLevelCount))
            return std::string("--level takes a level number from 0 to ") +
                   std::to_string(progress::kLevelCount - 1) + ", not " + v;
        o.level = int(n);
    } else if (a == "--bench-frames") {
        // 0 is refused because a benchFrames of 0 stands for the option not being given.
        if (!parseU64(v, o.benchFrames) || o.benchFrames == 0)
            return std::string("--bench-frames takes a whole number of frames from 1, not ") + v;
    } else if (a == "--frame-dt") {
        // 1 is allowed and 0 is not: "1" passes, "0", "-0.1" and "1.5" are refused.
        if (!parseDouble(v, o.frameDt) || o.frameDt <= 0 || o.frameDt > 1)
            return std::string("--frame-dt takes seconds in (0, 1], not ") + v;
    }
    return {};
}

}  // namespace

// A repeated option overwrites the earlier one, so "--fullscreen --windowed" ends windowed. On an
// error, o keeps what the options before it set. --help only sets its flag, so a bad option after
// it is still reported.
std::string parseOptions(int argc, char** argv, AppOptions& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        std::string joined;
        bool hasJoined = false;
        // Splits at the first "=" only, so "--config=a=b" gives the value "a=b". Words without the
        // leading "--" stay whole.
        if (size_t eq = a.find('='); a.rfind("--", 0) == 0 && eq != std::string::npos) {
            joined = a.substr(eq + 1);
            a.resize(eq);
            hasJoined = true;
        }
        const char* value = nullptr;
        if (takesValue(a)) {
            // value points into joined or argv, and joined lasts only for this pass of the loop,
            // so takeOption has to copy what it keeps.
            if (hasJoined) value = joined.c_str();
            else if (i + 1 < argc) value = argv[++i];
            else return a + " needs a value";
            // Catches "--seed=" as well as an empty argument; an empty resolution, for one, would
            // read as not given.
            if (!*value) return a + " needs a value";
        } else if (hasJoined) {
            return a + " takes no value";
        }
        if (std::string err = takeOption(a, value, o); !err.empty()) return err;
    }
    // level starts at -1, so level 0 counts as given.
    if (o.headless && (o.level >= 0 || o.benchFrames > 0))
        return "--level and --bench-frames are for the window; headless, the driver's commands do this";
    // fullscreen is an optional, and this tests whether it is set, not its value; that is how
    // --windowed is caught too.
    if (o.headless && (o.fullscreen || !o.resolution.empty()))
        return "--fullscreen, --windowed and --resolution are for the window";
    return {};
}
