#pragma once
// The headless driver: one command per line in, exactly one JSON line out.
// Tests, tools and QA drive the game through it like a player. The grammar
// is a public interface: it only ever grows.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rw {

class Engine;

class Driver {
public:
    Driver(Engine& engine, double frameDt);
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
int runDriver(Engine& engine, double frameDt, std::FILE* in, std::FILE* out);

}  // namespace rw
