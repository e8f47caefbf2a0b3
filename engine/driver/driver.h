#pragma once
// The headless driver: one command per line in, exactly one JSON line out.
// Tests, tools and QA drive the game through it like a player. The grammar
// is a public interface: it only ever grows.
//
// The engine's own commands know nothing of the game. The program adds the
// game's commands through DriverCommand: a name and a function from the
// command's words to a DriverAnswer, refusing with DriverError. They answer
// in the same one-line JSON as the engine's own and cannot replace one.

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value.h"

namespace rw {

class Engine;

// A refused command: answered with ok:false and this message.
struct DriverError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fields of an answer, in order: each one a value (number, bool, text,
// vector, reference or a list of those), a nested answer, or a list of
// nested answers. "ok" is added by the driver.
class DriverAnswer {
public:
    DriverAnswer& set(std::string key, Value value);
    DriverAnswer& set(std::string key, DriverAnswer nested);
    DriverAnswer& set(std::string key, std::vector<DriverAnswer> list);

    struct Field {
        std::string key;
        enum Kind { kValue, kNested, kList } kind = kValue;
        Value value;
        std::vector<DriverAnswer> nested;  // one entry for kNested
    };
    const std::vector<Field>& fields() const { return fields_; }

private:
    std::vector<Field> fields_;
};

struct DriverCommand {
    std::string name;
    // Gets the words after the command name.
    std::function<DriverAnswer(Engine&, const std::vector<std::string>& args)> run;
};
using DriverCommands = std::vector<DriverCommand>;

class Driver {
public:
    // `extra`: the program's commands, added to the engine's own.
    Driver(Engine& engine, double frameDt, DriverCommands extra = {});
    ~Driver();

    // Handles one command line; returns one JSON object, without newline.
    std::string handle(std::string_view line);
    // True once `quit` was answered or the game asked to quit.
    bool finished() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Runs the driver over a stream of lines until quit or end of input.
// Returns the process exit code.
int runDriver(Engine& engine, double frameDt, std::FILE* in, std::FILE* out, DriverCommands extra = {});

}  // namespace rw
