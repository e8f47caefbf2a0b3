/*
 * Reads and writes whole files through POSIX calls and measures JSON text by scanning it once. A
 * write follows the path through its links, fills a new sibling of the file it finds, then renames
 * that sibling over it; both sit in one folder because a rename cannot cross file systems.
 * Failures travel back as message strings, with an empty one meaning success. The cleanup of
 * leftovers knows them by suffix alone, so it depends on the names the writer builds.
 */
#include "engine/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

namespace rw {

namespace fs = std::filesystem;

namespace {

constexpr size_t kRandomChars = 8;
// Bounds the walk so that links pointing at each other end in ELOOP. A chain of 15 links still
// resolves, because the sixteenth look must find something that is not a link.
constexpr int kMaxLinks = 16;

std::string errnoText(int e) { return std::strerror(e); }

// A bare name such as "a.json" has no parent part; "." stands in so that the result can always be
// opened or joined as a folder.
std::string parentOf(const std::string& path) {
    fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

// The counter gives calls within one process different seeds even if the random device repeats
// itself, and being atomic it may be shared by threads. A clash with an existing name is harmless,
// as the exclusive open refuses it and another name is drawn.
std::string randomPart() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    std::mt19937_64 g((uint64_t(rd()) << 32) ^ rd() ^ (uint64_t(::getpid()) << 16) ^ counter++);
    std::string s;
    // The array's size includes its closing zero, hence the minus one: 37 - 1 leaves 36 characters
    // to pick from.
    for (size_t i = 0; i < kRandomChars; ++i) s += kChars[g() % (sizeof kChars - 1)];
    return s;
}

// Follows `path` through symlinks to the file a write should replace.
// "" or why not.
std::string finalTarget(const std::string& path, std::string& out) {
    std::string p = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            // A missing name is a valid answer: the write creates it. This also covers a link
            // whose target does not exist yet.
            if (errno == ENOENT) return out = p, "";
            return p + ": " + errnoText(errno);
        }
        if (!S_ISLNK(st.st_mode)) return out = p, "";
        // A link's size is the length of its text, with 255 as the guess when the file system
        // reports 0. The spare byte exposes truncation: for a size of 10 the buffer holds 11, and
        // a result of 11 means the link has grown.
        std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0) return p + ": " + errnoText(errno);
        if (size_t(n) >= buf.size()) return p + ": the link changed while it was read";
        fs::path link(std::string(buf.data(), size_t(n)));
        // A relative link counts from the folder it lies in, not from the working directory:
        // "saves/a" holding "../b" becomes "saves/../b".
        p = link.is_absolute() ? link.string() : (fs::path(parentOf(p)) / link).string();
    }
    return path + ": " + errnoText(ELOOP);
}

// One write may take only part of the bytes, so this goes on from where the last one stopped. When
// it returns false, errno holds the reason for the caller's message.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so one is supplied here.
            if (n == 0) errno = EIO;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool isTemporaryName(std::string_view name) {
    return name.size() > kTemporarySuffix.size() &&
           name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix;
}

}  // namespace

// The type and size are checked on the open descriptor, so they describe the very file that is
// read even if its name is given to another meanwhile. Bytes read before a failure are discarded.
FileRead readFileLimited(const std::string& path, size_t maxBytes) {
    FileRead r;
    // Non-blocking: opening a FIFO must not wait for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.missing = errno == ENOENT;
        r.error = path + ": cannot be read: " + errnoText(errno);
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        r.error = path + ": cannot be read: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.error = path + ": not a regular file";
    } else if (uint64_t(st.st_size) > maxBytes) {
        r.error = path + ": " + std::to_string(st.st_size) + " bytes, more than the " + std::to_string(maxBytes) +
                  " such a file may have";
    } else {
        r.bytes.resize(size_t(st.st_size));
        size_t got = 0;
        // One byte more than allowed tells a file that grew while read.
        std::string more(1, '\0');
        // After the expected bytes, one more read must report the end. A file of 100 bytes takes a
        // read of 100 and then one that returns 0; if that one returns a byte, the file grew.
        while (true) {
            char* dst = got < r.bytes.size() ? r.bytes.data() + got : more.data();
            size_t want = got < r.bytes.size() ? r.bytes.size() - got : 1;
            ssize_t n = ::read(fd, dst, want);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                r.error = path + ": cannot be read: " + errnoText(errno);
                break;
            }
            if (n == 0) break;
            if (got >= r.bytes.size()) {
                r.error = path + ": grew while it was read";
                break;
            }
            got += size_t(n);
        }
        // A file that shrank ends early without an error; this cuts off the part that was not
        // filled.
        r.bytes.resize(got);
    }
    ::close(fd);
    if (!r.error.empty()) r.bytes.clear();
    return r;
}

// The order carries the guarantee: the contents are flushed before the rename, so the final name
// cannot come to stand for data still unwritten. Errors up to the rename remove the temporary
// file. An error from flushing the folder is reported although the new file is already in place.
std::string writeFileSafely(const std::string& path, std::string_view bytes, unsigned mode) {
    std::error_code ec;
    const std::string dirOfLink = parentOf(path);
    fs::create_directories(dirOfLink, ec);
    if (ec) return dirOfLink + ": " + ec.message();
    std::string target;
    if (std::string err = finalTarget(path, target); !err.empty()) return err;

    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return target + ": not a regular file; left alone";
        // A rename needs rights to the folder only and would replace a read-only file. The mode
        // bits are tested as well because access() lets a privileged user through.
        if ((st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) return target + ": read-only; left alone";
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return target + ": " + errnoText(errno);
    }
    const std::string dir = parentOf(target);
    std::string tmp;
    int fd = -1;
    // Only a name already taken leads to another attempt; other errors return at once.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = target + "." + randomPart() + std::string(kTemporarySuffix);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
        if (fd < 0 && errno != EEXIST) return tmp + ": " + errnoText(errno);
    }
    if (fd < 0) return tmp + ": " + errnoText(EEXIST);
    // open() applies the umask; a replaced file keeps exactly its bits.
    (void)::fchmod(fd, mode_t(mode));
    auto fail = [&](const std::string& where, int e) {
        ::unlink(tmp.c_str());
        return where + ": " + errnoText(e);
    };
    if (!writeAll(fd, bytes)) {
        // Saved first, because close() may overwrite errno.
        int e = errno;
        ::close(fd);
        return fail(tmp, e);
    }
    if (::fsync(fd) != 0) {
        int e = errno;
        ::close(fd);
        return fail(tmp, e);
    }
    // Some file systems report a failed write only on closing, so this too must succeed before the
    // old file is replaced.
    if (::close(fd) != 0) return fail(tmp, errno);
    if (::rename(tmp.c_str(), target.c_str()) != 0) return fail(target, errno);
    // The rename itself is on disk once the folder is.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return dir + ": " + errnoText(errno);
    const bool synced = ::fsync(dfd) == 0;
    const int e = errno;
    ::close(dfd);
    // EINVAL means that this file system cannot flush a folder, which is no failure of the write.
    if (!synced && e != EINVAL) return dir + ": " + errnoText(e);
    return "";
}

int removeStaleTemporaries(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return 0;
    int removed = 0;
    while (dirent* e = ::readdir(d)) {
        if (!isTemporaryName(e->d_name)) continue;
        const std::string p = dir + "/" + e->d_name;
        struct stat st {};
        // Since lstat does not follow links, a link to a folder is removed as a link.
        if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ::unlink(p.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

// Members are counted by commas, one fewer than the members: with a limit of 3, the third comma
// announces a fourth member and is refused. Commas in lists are not counted.
std::string checkJsonShape(std::string_view text, size_t maxDepth, size_t maxMembers) {
    // Per open list or object: whether it is an object, and its commas.
    std::vector<std::pair<bool, size_t>> open;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (open.size() >= maxDepth)
                return "nested deeper than " + std::to_string(maxDepth) + " lists and objects";
            open.emplace_back(c == '{', 0);
            break;
        case ']':
        case '}':
            // Either closing bracket closes whatever is open, and a surplus one is ignored;
            // matching them is left to the parser.
            if (!open.empty()) open.pop_back();
            break;
        case ',':
            if (!open.empty() && open.back().first && ++open.back().second >= maxMembers)
                return "an object of more than " + std::to_string(maxMembers) + " members";
            break;
        default: break;
        }
    }
    return "";
}

}  // namespace rw
