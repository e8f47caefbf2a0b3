#pragma once
// The engine's log: fixed short text lines, kept in memory for the driver
// and optionally mirrored to stderr and to a file (engine/log_file.h).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rw {

class LogFile;

class Log {
public:
    void write(std::string_view line);
    void setMirrorToStderr(bool on) { mirror_ = on; }
    // Every line from now on also goes to this file.
    void setFile(std::unique_ptr<LogFile> file);
    Log();
    ~Log();

    // Absolute index of the next line to be written.
    uint64_t end() const { return first_ + lines_.size(); }
    // Lines from absolute index `from` (those still kept) to the end.
    std::vector<std::string> since(uint64_t from) const;
    bool containsSince(uint64_t from, std::string_view line) const;

private:
    static constexpr size_t kKeep = 200000;
    std::deque<std::string> lines_;
    uint64_t first_ = 0;
    bool mirror_ = false;
    std::unique_ptr<LogFile> file_;
};

}  // namespace rw
