/*
 * Writes timestamped log lines to a file and shifts older files along numbered names, both when
 * opened and whenever the size limit is passed. Writing without an open file does nothing.
 */
#include "engine/log_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rw {

namespace fs = std::filesystem;

LogFile::~LogFile() {
    if (file_) std::fclose(file_);
}

void LogFile::rotate() {
    std::error_code ec;
    fs::remove(path_ + "." + std::to_string(kKeep), ec);
    // Highest number first, so each name is vacated before it is reused: .2 becomes .3, then .1
    // becomes .2. Errors are ignored, as early runs have no older files.
    for (int i = kKeep - 1; i >= 1; --i) fs::rename(path_ + "." + std::to_string(i), path_ + "." + std::to_string(i + 1), ec);
    fs::rename(path_, path_ + ".1", ec);
}

std::string LogFile::open(const std::string& path, size_t maxBytes) {
    path_ = path;
    maxBytes_ = maxBytes;
    std::error_code ec;
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    if (ec) return "cannot create " + p.parent_path().string() + ": " + ec.message();
    rotate();
    file_ = std::fopen(path.c_str(), "we");
    if (!file_) return "cannot write " + path + ": " + std::strerror(errno);
    start_ = std::chrono::steady_clock::now();
    written_ = 0;
    return "";
}

void LogFile::write(std::string_view line) {
    if (!file_) return;
    double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    int n = std::fprintf(file_, "[%9.3f] %.*s\n", t, int(line.size()), line.data());
    std::fflush(file_);  // the last lines before a crash are the ones wanted
    if (n > 0) written_ += size_t(n);
    // Checked after writing, so a file can exceed the limit by its last line. start_ is kept, so
    // times run on across the rotation.
    if (written_ > maxBytes_) {
        std::fclose(file_);
        rotate();
        file_ = std::fopen(path_.c_str(), "we");
        written_ = 0;
    }
}

}  // namespace rw
