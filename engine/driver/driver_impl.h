#pragma once
// Internals shared by the driver's command files. Included only by
// engine/driver/*.cpp.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/driver/driver.h"
#include "engine/value.h"

namespace rw {

class Component;
class SceneObject;

// What a REF names: an object, a component (with its object), or a plain
// field value.
struct Target {
    SceneObject* obj = nullptr;
    Component* comp = nullptr;
    bool isValue = false;
    Value value;
};

struct CommandLine {
    std::string name;
    std::vector<std::string> args;  // words after the command name
    std::string rest;               // everything after the first argument, verbatim
};

using Json = nlohmann::ordered_json;  // keeps "ok" first in answers

struct Driver::Impl {
    Engine& engine;
    double frameDt;
    uint64_t logCursor = 0;
    bool quit = false;
    using Command = std::function<Json(Impl&, const CommandLine&)>;
    std::map<std::string, Command> commands;
    // Extra fields that other layers add to `get` answers (rigid bodies).
    std::vector<std::function<void(Impl&, SceneObject&, Json&)>> getExtras;

    Impl(Engine& e, double dt);

    Target resolve(const std::string& ref);
    SceneObject& resolveObject(const std::string& ref);
    Component& resolveComponent(const std::string& ref);
    Json stepFrames(uint64_t n);
    // Runs one command: its answer with "ok" first, or ok:false and "error".
    Json ask(const Command& command, const CommandLine& c);
    Json valueToJson(const Value& v) const;
    Json answerToJson(const DriverAnswer& a) const;
};

// Numbers and argument checks shared by the command files.
int64_t parseInt(const std::string& s, int64_t lo, int64_t hi, const char* what);
double parseNumber(const std::string& s, double lo, double hi, const char* what);
Json num(float f);
Json vec(float x, float y, float z);

void addCoreCommands(Driver::Impl& d);
void addPhysicsCommands(Driver::Impl& d);
void addAdsCommands(Driver::Impl& d);
void addAudioCommands(Driver::Impl& d);
void addWaitCommands(Driver::Impl& d);

}  // namespace rw
