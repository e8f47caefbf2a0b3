/*
 * Lines live in a deque but are addressed by absolute index, so a reader can save end() and later
 * ask what was written since.
 */
#include "engine/log.h"

#include <cstdio>

#include "engine/log_file.h"

namespace rw {

Log::Log() = default;
Log::~Log() = default;

void Log::setFile(std::unique_ptr<LogFile> file) { file_ = std::move(file); }

void Log::write(std::string_view line) {
    if (mirror_) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (file_) file_->write(line);
    lines_.emplace_back(line);
    if (lines_.size() > kKeep) {
        // Both move together, so a surviving line keeps its absolute index.
        lines_.pop_front();
        ++first_;
    }
}

std::vector<std::string> Log::since(uint64_t from) const {
    // Dropped indices are skipped; otherwise the unsigned i - first_ would wrap.
    if (from < first_) from = first_;
    std::vector<std::string> out;
    for (uint64_t i = from; i < end(); ++i) out.push_back(lines_[i - first_]);
    return out;
}

bool Log::containsSince(uint64_t from, std::string_view line) const {
    if (from < first_) from = first_;
    for (uint64_t i = from; i < end(); ++i)
        if (lines_[i - first_] == line) return true;
    return false;
}

}  // namespace rw
