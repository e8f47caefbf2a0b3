#include "engine/log_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rw {

namespace fs = std::filesystem;

namespace {

// Opens `path` afresh for writing, never through a symlink (its target is
// not the log's to truncate) and never waiting on a FIFO; only a regular
// file is kept. Null with errno set otherwise.
std::FILE* openFresh(const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "w");
    if (!f) ::close(fd);
    return f;
}

}  // namespace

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
    file_ = openFresh(path);
    if (!file_)
        return "cannot write " + path + ": " +
               (errno == ELOOP ? std::string("it is a symlink") : errno == EINVAL ? std::string("not a regular file")
                                                                                 : std::string(std::strerror(errno)));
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
    if (written_ > maxBytes_) {
        std::fclose(file_);
        rotate();
        file_ = openFresh(path_);
        written_ = 0;
    }
}

}  // namespace rw
