// Fuzz target: one line of the driver protocol, answered by a fresh engine
// on a small scene of widgets. Every line must get exactly one JSON answer
// with "ok", and nothing may crash. Lines that would run many frames
// (a step, advance, until-log or until with a long count) are skipped: they are
// slow, not wrong.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/register_game.h"
#include "engine/class_info.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"

namespace {

bool runsLong(const std::string& line) {
    std::istringstream words(line);
    std::string name, arg;
    words >> name;
    if (name != "step" && name != "advance" && name != "until-log" && name != "until") return false;
    while (words >> arg)
        if (std::strtod(arg.c_str(), nullptr) > 100) return true;  // frames or seconds
    return false;
}

// One engine for many lines (making one costs more than a load), renewed now
// and then so that what lines leave behind (store keys, log lines) does not
// pile up; each line starts on a freshly loaded scene.
rw::Engine& engineFor(int run) {
    static rw::ClassRegistry* classes = [] {
        auto* c = new rw::ClassRegistry;
        registerAllComponents(*c);
        return c;
    }();
    // Never destroyed at exit: the engine's registries are statics too.
    static rw::Engine* engine = nullptr;
    if (!engine || run % 1000 == 0) {
        delete engine;
        rw::EngineOptions o;
        o.inMemoryStore = true;
        o.assetsDir = RW_FUZZ_DRIVER_ASSETS;
        engine = new rw::Engine(o, *classes);
    }
    if (!engine->loadSceneNow("GUI").empty()) std::abort();
    return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int runs = 0;
    std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string::npos || runsLong(line)) return -1;
    rw::Engine& engine = engineFor(runs++);
    rw::Driver driver(engine, 1.0 / 60);
    nlohmann::json answer = nlohmann::json::parse(driver.handle(line), nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
        std::abort();
    if (answer["ok"] == false && answer.value("error", std::string()).empty()) std::abort();
    return 0;
}
