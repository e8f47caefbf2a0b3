/*
 * Exercises a store of 32-bit integers under exact string keys, held in memory or in an SQLite
 * file, through reopening, a killed process, foreign values and damaged files. The fixture gives
 * each test its own root directory and collects the store's warnings, so a test can tell a quiet
 * open from one that moved a file aside. Helpers read, patch or edit the file without going
 * through the store. They run only while no store has it open, so tests end a scope or reset the
 * pointer before touching the file or reopening it. The last test covers how the default data
 * directory is chosen.
 */
#include "engine/preference_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <vector>

namespace rw {
namespace {

namespace fs = std::filesystem;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A missing file reads as an empty string. The damage test relies on this when a case has no WAL
// file.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites bytes in place, leaving the rest of the file as it was.
void patchFile(const fs::path& p, std::streamoff at, const std::string& bytes) {
    // Opening for both reading and writing keeps the existing contents, where a plain output
    // stream would truncate them. It also means that the file must already exist.
    std::fstream f(p, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(at);
    f << bytes;
}

// Edits a store file behind the store's back, as another tool might.
void execSql(const fs::path& p, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which lets the damage cases build a foreign database
    // from nothing. The parent directory has to exist.
    ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // sqlite3_exec allocates the message, so it is released with SQLite's own function, which
    // accepts null when there was no error.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Gives each test a unique root that is removed afterwards, and a list of the warnings from stores
// opened through openStore. The callback captures the fixture, so such a store must not outlive
// the test.
class PreferenceStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "rw-prefs-XXXXXX").string();
        // mkdtemp replaces the X characters in the string's own buffer, so afterwards tmpl holds
        // the real directory name.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::unique_ptr<PreferenceStore> openStore(const fs::path& dir) {
        return PreferenceStore::open(dir.string(), [this](const std::string& m) { warnings_.push_back(m); });
    }
    // A directory that does not exist yet, so open must create it.
    fs::path dataDir() const { return root_ / "share" / "rampwright"; }
    std::unique_ptr<PreferenceStore> openStore() { return openStore(dataDir()); }
    fs::path file() const { return dataDir() / "prefs.sqlite3"; }

    // Lists the damaged files that were set aside, in no particular order. The data directory must
    // exist, or the iterator throws.
    std::vector<fs::path> movedAside() const {
        std::vector<fs::path> out;
        // The name ends in eight digits, a dash, six digits and an optional number for a name
        // already taken. regex_match needs the whole name to fit, so a -wal file moved along with
        // it is not counted.
        static const std::regex name(R"(prefs\.sqlite3\.corrupt-\d{8}-\d{6}(-\d+)?)");
        for (const auto& e : fs::directory_iterator(dataDir()))
            if (std::regex_match(e.path().filename().string(), name)) out.push_back(e.path());
        return out;
    }

    fs::path root_;
    std::vector<std::string> warnings_;
};

struct Entry {
    std::string key;
    int32_t value;
};

// Keys are exact bytes: case, prefixes and SQL-looking text must not collide
// or leak into the statement.
const std::vector<Entry> kEntries = {
    {"coins", 42},
    {"Coins", -7},
    {"coins2", 0x12345678},
    {"best_lap_ms", kMax},
    {"debt", kMin},
    {"", 5},
    {"x'); DROP TABLE prefs; --", 9},
    {"track \"7\"; %_*", -1},
};

void writeAll(PreferenceStore& store) {
    // Both overwritten below: the last write wins, and a default-constructed
    // view is the same empty key as "".
    store.setInt("coins", 1000);
    // Leaves 4 under the empty key until the entry with "" replaces it with 5, the value expectAll
    // looks for.
    store.setInt(std::string_view(), 4);
    for (const auto& e : kEntries) store.setInt(e.key, e.value);
}

// Expects a store filled by writeAll. The absent keys are near misses, a prefix, another case and
// a trailing space, which loose matching would wrongly find; an absent key reads as 0.
void expectAll(const PreferenceStore& store, const std::string& when) {
    SCOPED_TRACE(when);
    for (const auto& e : kEntries) EXPECT_EQ(store.getInt(e.key), e.value) << "key '" << e.key << "'";
    EXPECT_EQ(store.getInt(std::string_view()), 5);
    for (const char* absent : {"coin", "COINS", "coins ", "x"}) EXPECT_EQ(store.getInt(absent), 0) << absent;
}

TEST_F(PreferenceStoreTest, InMemoryStoreKeepsExactKeys) {
    auto store = PreferenceStore::inMemory();
    EXPECT_EQ(store->location(), "");
    EXPECT_EQ(store->getInt("coins"), 0);
    writeAll(*store);
    expectAll(*store, "in memory");
}

TEST_F(PreferenceStoreTest, FileStoreKeepsExactKeysAcrossReopen) {
    {
        auto store = openStore();
        EXPECT_EQ(store->location(), file().string());
        EXPECT_EQ(store->getInt("coins"), 0);  // cached as absent, then written
        writeAll(*store);
        expectAll(*store, "before reopen");
    }
    auto store = openStore();
    expectAll(*store, "after reopen");
    // A dropped or altered table would have been reported as a damaged file.
    EXPECT_TRUE(warnings_.empty()) << warnings_.front();
    EXPECT_TRUE(movedAside().empty());
}

TEST_F(PreferenceStoreTest, WriteSurvivesKillRightAfterSetInt) {
    // The child opens its own store and the parent opens one only after the child has died,
    // because an SQLite connection must not be carried across a fork.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        auto store = PreferenceStore::open(dataDir().string(), {});
        // An empty location means the store fell back to memory, where the test would prove
        // nothing. Exit code 2 makes the signal check in the parent fail. _exit skips the exit
        // handlers and buffers copied from the parent.
        if (store->location().empty()) _exit(2);
        store->setInt("laps", 1);
        store->setInt("laps", 3);
        store->setInt("coins", -250);
        raise(SIGKILL);  // no destructor, no close, no checkpoint
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    // The store was never closed, so the writes live only in the WAL.
    fs::path wal = file().string() + "-wal";
    ASSERT_TRUE(fs::exists(wal));
    EXPECT_GT(fs::file_size(wal), 0u);

    // Opening the file again has to recover the WAL: "laps" gives 3, the later of its two writes.
    auto store = openStore();
    EXPECT_EQ(store->getInt("laps"), 3);
    EXPECT_EQ(store->getInt("coins"), -250);
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PreferenceStoreTest, NonIntegerStoredValuesReadAsZero) {
    // Each pair is a key and an SQL literal. The last two lie one beyond each end of the int32
    // range, so cutting them to 32 bits would give a wrong number instead of 0.
    const std::vector<std::pair<std::string, std::string>> odd = {
        {"text", "'abc'"},
        {"real", "1.5"},
        {"blob", "x'0102'"},
        {"above", "2147483648"},
        {"below", "-2147483649"},
    };
    {
        auto store = openStore();
        store->setInt("good", 5);
        // The rows must exist first, since the UPDATE below changes existing rows and would
        // silently do nothing for a missing key.
        for (const auto& [key, _] : odd) store->setInt(key, 1);
    }
    for (const auto& [key, sql] : odd) execSql(file(), "UPDATE prefs SET value = " + sql + " WHERE key = '" + key + "'");

    auto store = openStore();
    EXPECT_EQ(store->getInt("good"), 5);
    for (const auto& [key, sql] : odd) EXPECT_EQ(store->getInt(key), 0) << key << " = " << sql;
    // A value of the wrong type spoils one entry, not the file, so nothing is reported and "good"
    // keeps its 5.
    EXPECT_TRUE(warnings_.empty());
    store->setInt("text", 8);
    EXPECT_EQ(store->getInt("text"), 8);
    // Closes the store first, so the 8 read next comes from the file and not from this object's
    // memory.
    store.reset();
    EXPECT_EQ(openStore()->getInt("text"), 8);
}

// One way to spoil a store. The function gets the path of the store file, whose directory exists
// and is empty, and leaves the bad file there.
struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> apply;
};

// Each leaves something at the store's path that must not be used as is.
const std::vector<Damage> kDamage = {
    {"garbage bytes with a stray WAL",
     [](const fs::path& f) {
         // 600 copies of 15 characters make 9000 bytes, so the file is rejected for its contents
         // and not for being short.
         std::string junk;
         for (int i = 0; i < 600; ++i) junk += "not a database ";
         writeFile(f, junk);
         writeFile(f.string() + "-wal", "stray wal bytes");
     }},
    {"damaged table page",
     [](const fs::path& f) {
         {
             // Makes a real store to damage. It closes at the end of the block, which moves the
             // WAL into the main file, so the patch lands on pages that are in use.
             auto store = PreferenceStore::open(f.parent_path().string(), {});
             for (int i = 0; i < 50; ++i) store->setInt("laps" + std::to_string(i), i + 1);
         }
         // Pages are counted from 1, so with 4096-byte pages page 2 starts at offset 4096 and page
         // 3, patched in the next case, at 8192.
         patchFile(f, 4096, std::string(64, '\xff'));  // page 2's header
     }},
    {"damaged index page, found only by the integrity check",
     [](const fs::path& f) {
         {
             auto store = PreferenceStore::open(f.parent_path().string(), {});
             for (int i = 0; i < 50; ++i) store->setInt("laps" + std::to_string(i), i + 1);
         }
         patchFile(f, 2 * 4096, std::string(64, '\xff'));  // page 3: the key index
     }},
    {"another program's database",
     [](const fs::path& f) { execSql(f, "CREATE TABLE scores (name TEXT, points INTEGER)"); }},
    {"prefs table of another shape",
     [](const fs::path& f) { execSql(f, "CREATE TABLE prefs (name TEXT, amount REAL)"); }},
};

TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    for (const auto& damage : kDamage) {
        SCOPED_TRACE(damage.name);
        // Each case starts from an empty directory, so files set aside by the one before do not
        // add to the count.
        fs::remove_all(dataDir());
        fs::create_directories(dataDir());
        damage.apply(file());
        // Taken before the store opens, because opening moves this file and puts a new one at its
        // path.
        const std::string original = readFile(file());
        const bool hadWal = fs::exists(file().string() + "-wal");
        const std::string originalWal = readFile(file().string() + "-wal");
        warnings_.clear();

        auto store = openStore();
        ASSERT_EQ(warnings_.size(), 1u);
        auto aside = movedAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(warnings_[0].find(file().string()), std::string::npos) << warnings_[0];
        // The message must name both the original path and the new one, so that a player can find
        // the old data.
        EXPECT_NE(warnings_[0].find(aside[0].string()), std::string::npos) << warnings_[0];
        EXPECT_TRUE(readFile(aside[0]) == original) << "the moved file differs from the damaged one";
        // A WAL belongs to its database file, so it has to move along under the matching name.
        // Left behind, it would sit beside the new file.
        if (hadWal) {
            EXPECT_EQ(readFile(aside[0].string() + "-wal"), originalWal);
        }

        EXPECT_EQ(store->location(), file().string());
        EXPECT_EQ(store->getInt("laps0"), 0);
        store->setInt("laps0", 77);
        store.reset();
        EXPECT_EQ(openStore()->getInt("laps0"), 77);
        // The replacement is a sound database: opening it a second time adds no warning.
        EXPECT_EQ(warnings_.size(), 1u);
    }
}

TEST_F(PreferenceStoreTest, SecondDamagedFileDoesNotReplaceTheFirst) {
    fs::create_directories(dataDir());
    writeFile(file(), std::string(4096, 'a'));
    // The returned store is a temporary destroyed at the end of the statement, so the file is
    // closed before the next write replaces it.
    openStore();
    writeFile(file(), std::string(4096, 'b'));  // possibly within the same second
    openStore();

    ASSERT_EQ(warnings_.size(), 2u);
    auto aside = movedAside();
    ASSERT_EQ(aside.size(), 2u);
    std::vector<std::string> contents = {readFile(aside[0]), readFile(aside[1])};
    // Directory order is unspecified, so the contents are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_TRUE(contents[0] == std::string(4096, 'a')) << contents[0].substr(0, 16);
    EXPECT_TRUE(contents[1] == std::string(4096, 'b')) << contents[1].substr(0, 16);
}

TEST_F(PreferenceStoreTest, UncreatableDirectoryWarnsAndKeepsToMemory) {
    writeFile(root_ / "blocker", "a file where a directory should be");
    // The parent is a regular file, so creating this directory fails even for a privileged user.
    const fs::path dir = root_ / "blocker" / "rampwright";

    auto store = openStore(dir);
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_NE(warnings_[0].find(dir.string()), std::string::npos) << warnings_[0];
    // The empty location is how a caller can tell that values are kept only in memory.
    EXPECT_EQ(store->location(), "");
    store->setInt("coins", 12);
    EXPECT_EQ(store->getInt("coins"), 12);
}

// Sets or clears environment variables for one scope.
class EnvGuard {
public:
    // Only the first call for a name records the old value. Later calls, as in the loop below,
    // would otherwise save a value set by the test. No value means unset, which differs from set
    // but empty.
    void set(const char* name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    // Names that were unset before are unset again, not left as empty strings.
    ~EnvGuard() {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DefaultDataDir, PrefersOverrideThenAbsoluteXdgThenHome) {
    struct Case {
        std::string override;
        std::optional<std::string> xdg;
        std::string expected;
    };
    // The override wins even when XDG_DATA_HOME is set, and it is used as given, without a
    // rampwright folder. A trailing slash must not be doubled. A relative, empty or unset variable
    // falls through to HOME.
    const std::vector<Case> cases = {
        {"/games/rw", "/xdg", "/games/rw"},
        {"", "/xdg", "/xdg/rampwright"},
        {"", "/xdg/", "/xdg/rampwright"},
        {"", "relative/xdg", "/home/pat/.local/share/rampwright"},
        {"", "", "/home/pat/.local/share/rampwright"},
        {"", std::nullopt, "/home/pat/.local/share/rampwright"},
    };
    EnvGuard env;
    env.set("HOME", "/home/pat");
    for (const auto& c : cases) {
        env.set("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(defaultDataDir(c.override), c.expected)
            << "override '" << c.override << "', XDG_DATA_HOME " << (c.xdg ? "'" + *c.xdg + "'" : "unset");
    }
}

}  // namespace
}  // namespace rw
