#pragma once
// Runs the real rampwright binary headless, feeds it driver commands and
// collects its answers, one JSON object per command.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct DriverRun {
    std::vector<nlohmann::json> answers;  // one per stdout line
    std::vector<std::string> rawLines;
    std::string stderrText;
    int exitCode = -1;
};

// `args` go after --headless; a fresh temporary --data-dir is added unless
// args already name one.
DriverRun runHeadless(const std::vector<std::string>& args, const std::vector<std::string>& commands);

// A temporary directory removed when the object goes.
struct TempDir {
    TempDir();
    ~TempDir();
    std::string path;
};
