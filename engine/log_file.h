#pragma once
// The log's copy on disk, for a player to attach to a bug report. Opening
// rotates the earlier runs' files (NAME.1 is the run before, up to NAME.3),
// and a run that writes more than `maxBytes` rotates again, so the folder
// never grows without bound. Each line starts with the seconds since the
// file was opened.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

namespace rw {

class LogFile {
public:
    static constexpr int kKeep = 3;  // older files kept beside the current one
    static constexpr size_t kMaxBytes = 4u << 20;

    LogFile() = default;
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;
    ~LogFile();

    // Creates the folder, rotates, opens. "" or what went wrong.
    std::string open(const std::string& path, size_t maxBytes = kMaxBytes);
    bool isOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }
    void write(std::string_view line);

private:
    void rotate();

    std::string path_;
    std::FILE* file_ = nullptr;
    size_t written_ = 0, maxBytes_ = kMaxBytes;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace rw
