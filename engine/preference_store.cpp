#include "engine/preference_store.h"

// Design: one SQLite file, prefs.sqlite3, with one table
// prefs(key TEXT PRIMARY KEY, value INTEGER). Each setInt is its own
// autocommit transaction in WAL mode with synchronous=FULL, so the WAL is
// fsynced before setInt returns: the value survives a process kill and a
// power cut. The store that writes holds an exclusive lock on prefs.lock in
// the data folder, so it is the only writer and its read cache cannot go
// stale. A second copy of the game on the same folder, or a folder that
// cannot be written, gets the store read-only: it reads through to the file
// (seeing the writer's values), and its writes hold for its session only and
// say so. No coin is lost between two copies: only one of them saves.
//
// Opening never throws or aborts. A file that is not ours or is damaged (not
// a database, malformed, wrong schema, failed quick_check) is renamed aside
// with its companions and a fresh file takes its place, so nothing is lost
// silently. A file or directory we cannot use at all (permissions, I/O
// error) is left alone and opened read-only if it reads as a good store,
// else the store keeps to memory for the session. A write-ahead log whose
// database is gone is moved aside like a damaged file, never deleted. Either
// way `warn` hears about it, naming the file.
//
// Not thread-safe: the store belongs to the game thread.

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <unordered_map>
#include <utility>

namespace fs = std::filesystem;

namespace rw {

namespace {

constexpr const char* kFileName = "prefs.sqlite3";
constexpr const char* kLockName = "prefs.lock";
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Cache = std::unordered_map<std::string, int32_t, KeyHash, std::equal_to<>>;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a reused statement ready for the next call, and drops the bound key
// (bound without a copy) so the statement never points at a dead buffer.
// An empty view may have a null data(), which SQLite would bind as NULL.
void bindKey(sqlite3_stmt* stmt, std::string_view key) {
    sqlite3_bind_text64(stmt, 1, key.data() ? key.data() : "", key.size(), SQLITE_STATIC, SQLITE_UTF8);
}

struct ResetOnExit {
    sqlite3_stmt* stmt;
    ~ResetOnExit() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// Only a value that is an INTEGER within int32 range reads as itself; text,
// reals, blobs and out-of-range numbers (written by hand or another tool)
// read as 0 rather than being guessed at.
int32_t columnInt32(sqlite3_stmt* stmt, int col) {
    if (sqlite3_column_type(stmt, col) != SQLITE_INTEGER) return 0;
    sqlite3_int64 v = sqlite3_column_int64(stmt, col);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return 0;
    return int32_t(v);
}

void put(Cache& cache, std::string_view key, int32_t value) {
    if (auto it = cache.find(key); it != cache.end()) it->second = value;
    else cache.emplace(std::string(key), value);
}

// Keeps values for the session. `notSaved` empty: a test store that claims
// its writes; else every write answers false with that reason.
class MemoryStore final : public PreferenceStore {
public:
    explicit MemoryStore(std::string notSaved = {}) : notSaved_(std::move(notSaved)) {}
    int32_t getInt(std::string_view key) const override {
        auto it = values_.find(key);
        return it == values_.end() ? 0 : it->second;
    }
    bool setInt(std::string_view key, int32_t value) override {
        wrote();
        put(values_, key, value);
        return notSaved_.empty();
    }
    std::string lastWriteError() const override { return notSaved_; }
    std::string location() const override { return ""; }

private:
    Cache values_;
    std::string notSaved_;
};

// An open file descriptor, closed with its owner.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)) {}
    Fd& operator=(Fd&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

class SqliteStore final : public PreferenceStore {
public:
    // `set` null: a read-only store; `readOnlyWhy` says why.
    SqliteStore(DbPtr db, StmtPtr get, StmtPtr set, std::string path, Warn warn, Fd lock,
                std::string readOnlyWhy)
        : db_(std::move(db)), get_(std::move(get)), set_(std::move(set)), path_(std::move(path)),
          warn_(std::move(warn)), lock_(std::move(lock)), readOnlyWhy_(std::move(readOnlyWhy)) {
        // A read-only store was announced when it opened: its refusals stay quiet.
        troubled_ = !set_;
    }

    int32_t getInt(std::string_view key) const override {
        if (auto it = unsaved_.find(key); it != unsaved_.end()) return it->second;
        // Only the writer may cache: a read-only copy must see the writer's values.
        if (set_)
            if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        ResetOnExit reset{get_.get()};
        bindKey(get_.get(), key);
        int rc = sqlite3_step(get_.get());
        int32_t value = 0;
        if (rc == SQLITE_ROW) value = columnInt32(get_.get(), 0);
        else if (rc != SQLITE_DONE) {
            // Not cached: a later read may succeed once the trouble passes.
            complain("Could not read preference '" + std::string(key) + "' from " + path_ + " (" +
                     sqlite3_errmsg(db_.get()) + "); using 0.");
            return 0;
        }
        if (set_) {
            troubled_ = false;
            cache_.emplace(std::string(key), value);
        }
        return value;
    }

    bool setInt(std::string_view key, int32_t value) override {
        wrote();
        // A value that cannot be saved still holds for the session.
        if (!set_) return keepUnsaved(key, value, readOnlyWhy_);
        ResetOnExit reset{set_.get()};
        bindKey(set_.get(), key);
        sqlite3_bind_int64(set_.get(), 2, value);
        if (sqlite3_step(set_.get()) != SQLITE_DONE) {
            std::string why = sqlite3_errmsg(db_.get());
            complain("Could not save preference '" + std::string(key) + "' to " + path_ + " (" + why +
                     "); it holds for this session only.");
            return keepUnsaved(key, value, why);
        }
        unsaved_.erase(std::string(key));
        put(cache_, key, value);
        troubled_ = false;
        return true;
    }

    std::string lastWriteError() const override { return lastError_; }
    std::string location() const override { return path_; }
    bool savesToDisk() const override { return set_ != nullptr; }
    // The copy that writes is the only writer; a read-only copy cannot tell.
    uint64_t revision() const override { return set_ ? revision_ : ++revision_; }

private:
    bool keepUnsaved(std::string_view key, int32_t value, const std::string& why) {
        put(unsaved_, key, value);
        lastError_ = "could not save '" + std::string(key) + "' to " + path_ + " (" + why +
                     "); it holds for this session only";
        return false;
    }

    // One warning per run of failures: a full disk must not flood the log
    // with a line per write.
    void complain(const std::string& message) const {
        if (troubled_) return;
        troubled_ = true;
        if (warn_) warn_(message);
    }

    // Declared first so the statements are finalized before the close.
    DbPtr db_;
    StmtPtr get_;
    StmtPtr set_;
    std::string path_;
    Warn warn_;
    Fd lock_;  // held while this store is the folder's writer
    std::string readOnlyWhy_;
    std::string lastError_;
    mutable Cache cache_;  // the writer's only
    Cache unsaved_;        // written this session but not saved
    mutable bool troubled_ = false;
};

// Damaged: the file is unreadable as a preference store and is moved aside.
// Unusable: the file may be fine but we cannot use it now; leave it alone.
enum class Outcome { Ready, Damaged, Unusable };

struct Attempt {
    Outcome outcome;
    std::string why;
    std::unique_ptr<PreferenceStore> store;
};

Outcome classify(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Outcome::Damaged : Outcome::Unusable;
}

// Runs fixed SQL (never user data) and returns its first column of the first
// row as text, or "" when there is no row.
int firstRowText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    out.clear();
    if (rc == SQLITE_ROW) {
        if (auto* text = sqlite3_column_text(stmt.get(), 0)) out = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// "ok", or the first few problems quick_check lists, on one line.
int quickCheck(sqlite3* db, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(3)", -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    out.clear();
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        auto* text = sqlite3_column_text(stmt.get(), 0);
        if (!out.empty()) out += "; ";
        out += text ? reinterpret_cast<const char*>(text) : "";
    }
    for (char& c : out)
        if (c == '\n') c = ' ';
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool present(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found;
}

// Checks, reading only, that the open file is a preferences store (or a new,
// empty file: `fresh`). Outcome::Ready when it is.
Attempt checkContents(sqlite3* db, bool& fresh) {
    auto failed = [&](int code) { return Attempt{classify(code), sqlite3_errmsg(db), nullptr}; };
    int rc;
    std::string check;
    if ((rc = quickCheck(db, check)) != SQLITE_OK) return failed(rc);
    if (check != "ok") return {Outcome::Damaged, "integrity check failed: " + check, nullptr};

    std::string objects;
    if ((rc = firstRowText(db, "SELECT count(*) FROM sqlite_master", objects)) != SQLITE_OK) return failed(rc);
    sqlite3_stmt* rawCols = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &rawCols,
                            nullptr);
    StmtPtr cols(rawCols);
    if (rc != SQLITE_OK) return failed(rc);
    std::string shape;
    while ((rc = sqlite3_step(cols.get())) == SQLITE_ROW) {
        auto* name = sqlite3_column_text(cols.get(), 0);
        shape += std::string(name ? reinterpret_cast<const char*>(name) : "") + ":" +
                 std::to_string(sqlite3_column_int(cols.get(), 1)) + ";";
    }
    if (rc != SQLITE_DONE) return failed(rc);
    fresh = shape.empty() && objects == "0";
    if (!fresh && shape.empty()) return {Outcome::Damaged, "no prefs table; not a preferences file", nullptr};
    if (!fresh && shape != "key:1;value:0;")
        return {Outcome::Damaged, "prefs table has unexpected columns", nullptr};
    return {Outcome::Ready, "", nullptr};
}

int preparePersistent(sqlite3* db, const char* sql, StmtPtr& out) {
    sqlite3_stmt* s = nullptr;
    int r = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    out.reset(s);
    return r;
}

Attempt attemptOpen(const std::string& path, const PreferenceStore::Warn& warn, Fd& lock) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);
    if (!db) return {Outcome::Unusable, sqlite3_errstr(rc), nullptr};
    auto failed = [&](int code) {
        return Attempt{classify(code), sqlite3_errmsg(db.get()), nullptr};
    };
    if (rc != SQLITE_OK) return failed(rc);
    // SQLite falls back to read-only for a file it may not write.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return {Outcome::Unusable, "the file is read-only", nullptr};
    // Closing a connection checkpoints and deletes the WAL, even for a file
    // that turns out to be damaged; hold that off until the file passes, so
    // a rejected store is moved aside exactly as it was found.
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db.get(), 2000);

    // Read-only checks first, so a file that is not ours is not modified
    // before it is moved aside.
    bool fresh = false;
    if (Attempt checked = checkContents(db.get(), fresh); checked.outcome != Outcome::Ready) return checked;

    std::string mode;
    if ((rc = firstRowText(db.get(), "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(rc);
    if (mode != "wal") return {Outcome::Unusable, "cannot switch to WAL journal (still '" + mode + "')", nullptr};
    if ((rc = sqlite3_exec(db.get(), "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return failed(rc);
    if (fresh) {
        rc = sqlite3_exec(db.get(),
                          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return failed(rc);
    }

    StmtPtr get, set;
    sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if ((rc = preparePersistent(db.get(), "SELECT value FROM prefs WHERE key = ?1", get)) != SQLITE_OK)
        return failed(rc);
    if ((rc = preparePersistent(db.get(),
                                "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                set)) != SQLITE_OK)
        return failed(rc);
    return {Outcome::Ready, "",
            std::make_unique<SqliteStore>(std::move(db), std::move(get), std::move(set), path, warn,
                                          std::move(lock), "")};
}

std::string uriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// A good store that may not be written: read-only, seeing what a writer
// saves. Without its companions a WAL file cannot be opened read-only in a
// folder that refuses new files; such a file holds no log to miss, so it is
// then read as immutable.
Attempt attemptReadOnly(const std::string& path, const PreferenceStore::Warn& warn, const std::string& why) {
    Attempt last{Outcome::Unusable, "cannot read it", nullptr};
    for (const char* query : {"?mode=ro", "?immutable=1"}) {
        if (std::string(query) == "?immutable=1" && present(path + "-wal")) break;
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2((uriPath(path) + query).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                 nullptr);
        DbPtr db(raw);
        if (!db || rc != SQLITE_OK) continue;
        sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db.get(), 2000);
        bool fresh = false;
        last = checkContents(db.get(), fresh);
        if (last.outcome != Outcome::Ready) continue;
        if (fresh) return {Outcome::Unusable, "the file is empty", nullptr};
        StmtPtr get;
        if (preparePersistent(db.get(), "SELECT value FROM prefs WHERE key = ?1", get) != SQLITE_OK) continue;
        return {Outcome::Ready, "",
                std::make_unique<SqliteStore>(std::move(db), std::move(get), nullptr, path, warn, Fd(), why)};
    }
    return last;
}

std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Renames the store and its companions to a free "<file>.corrupt-<stamp>"
// name. rename() would silently replace an existing file, hence the search.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    const std::string base = path + ".corrupt-" + timestamp();
    auto taken = [](const std::string& p) {
        if (present(p)) return true;
        for (const char* c : kCompanions)
            if (present(p + c)) return true;
        return false;
    };
    aside = base;
    for (int n = 1; taken(aside); ++n) aside = base + "-" + std::to_string(n);

    std::error_code ec;
    // A log without its database is moved aside on its own.
    if (present(path)) fs::rename(path, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A stale WAL left beside the fresh file could be replayed into it.
    for (const char* c : kCompanions) {
        if (!present(path + c)) continue;
        fs::rename(path + c, aside + c, ec);
        if (ec) {
            error = "moving " + path + c + ": " + ec.message();
            return false;
        }
    }
    return true;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::inMemory() { return std::make_unique<MemoryStore>(); }

namespace {

// Takes the folder's writer lock. `heldElsewhere`: another copy has it.
Fd lockFolder(const std::string& dir, bool& heldElsewhere) {
    heldElsewhere = false;
    Fd f(::open((fs::path(dir) / kLockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (f.fd < 0) return Fd();  // a folder we cannot write: the open below finds out
    if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere = errno == EWOULDBLOCK;
        return Fd();
    }
    return f;
}

}  // namespace

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::string& dir, const Warn& warn) {
    auto tell = [&](const std::string& message) {
        if (warn) warn(message);
    };
    const std::string notSaved = "; preferences will not be saved this session.";
    auto memory = [&](const std::string& why) { return std::make_unique<MemoryStore>(why); };
    if (dir.empty()) {
        tell("No data directory for preferences" + notSaved);
        return memory("no data directory");
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        tell("Cannot create data directory " + dir + " (" + ec.message() + ")" + notSaved);
        return memory("cannot create the data directory " + dir);
    }

    const std::string path = (fs::path(dir) / kFileName).string();
    const std::string shown = "; showing the saved progress, but progress will not be saved this session.";
    bool heldElsewhere = false;
    Fd lock = lockFolder(dir, heldElsewhere);
    if (heldElsewhere) {
        const std::string why = "another running copy of the game is saving to " + dir;
        Attempt ro = attemptReadOnly(path, warn, why);
        if (ro.store) {
            tell("Another running copy of the game uses the data directory " + dir + shown);
            return std::move(ro.store);
        }
        tell("Another running copy of the game uses the data directory " + dir + notSaved);
        return memory(why);
    }

    std::string aside, moveError;
    Attempt first{Outcome::Damaged, "", nullptr};
    if (!present(path) && present(path + "-wal")) {
        first.why = "the write-ahead log " + path + "-wal is there but its database is missing";
    } else {
        first = attemptOpen(path, warn, lock);
        if (first.store) return std::move(first.store);
    }
    if (first.outcome == Outcome::Unusable) {
        Attempt ro = attemptReadOnly(path, warn, "cannot write " + path + ": " + first.why);
        if (ro.store) {
            tell("Cannot write preferences file " + path + " (" + first.why + ")" + shown);
            return std::move(ro.store);
        }
        tell("Cannot open preferences file " + path + " (" + first.why + "); left it untouched" + notSaved);
        return memory("cannot open " + path + ": " + first.why);
    }

    if (!moveAside(path, aside, moveError)) {
        tell("Preferences file " + path + " is damaged (" + first.why + ") and could not be moved aside (" +
             moveError + ")" + notSaved);
        return memory(path + " is damaged and could not be moved aside");
    }
    tell("Preferences file " + path + " is damaged (" + first.why + "); moved it to " + aside +
         " and started with empty preferences.");

    Attempt fresh = attemptOpen(path, warn, lock);
    if (fresh.store) return std::move(fresh.store);
    tell("Cannot create a new preferences file " + path + " (" + fresh.why + ")" + notSaved);
    return memory("cannot create " + path + ": " + fresh.why);
}

std::string defaultDataDir(const std::string& override) {
    if (!override.empty()) return override;
    // XDG says a relative value is invalid and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return (fs::path(xdg) / "rampwright").string();
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    // "" when no home can be found: open("") then warns and keeps to memory.
    if (home.empty()) return "";
    return (fs::path(home) / ".local" / "share" / "rampwright").string();
}

}  // namespace rw
