// The preference store in trouble: a full disk, a folder it may not write,
// a second running copy of the game, a log without its database. Whatever
// happens, no saved value is lost, and a write that could not be saved says
// so.
//
// The full disk is injected below SQLite: a file layer registered as the
// default for this test program forwards every call to the real one and
// answers writes with SQLITE_FULL (what SQLite makes of ENOSPC) while
// `gDiskFull` is set.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/class_info.h"
#include "engine/driver/driver.h"
#include "engine/engine.h"
#include "engine/preference_store.h"

namespace rw {
namespace {

namespace fs = std::filesystem;

// ---- a file layer that can run out of space ------------------------------------

bool gDiskFull = false;
// The layer that was SQLite's default until installFaultLayer ran, and which must be set before a
// file is opened through the functions below. They pass gReal on instead of their own first
// argument, since a layer's functions may read data kept in their own record.
sqlite3_vfs* gReal = nullptr;

// Head of the single memory block SQLite allocates for an open file; the real layer's record
// starts right behind it, at this + 1. base must stay the first member, because SQLite hands back
// a sqlite3_file pointer that is cast to FaultFile. With 8-byte pointers the real record begins at
// byte 8.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<FaultFile*>(f)->real(); }

// A real file without a method table has nothing to close, so the answer is OK. The memory is not
// freed here: the block belongs to SQLite.
int fClose(sqlite3_file* f) { return real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK; }
int fRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
// The one place where the flag acts. A refused write passes no byte on, so what the file held
// before stays, while reads, syncs, truncation and locks go on working.
int fWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (gDiskFull) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); }
int fSync(sqlite3_file* f, int fl) { return real(f)->pMethods->xSync(real(f), fl); }
int fSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int fLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int fUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int fReserved(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int fControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int fSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fShmMap(sqlite3_file* f, int i, int sz, int w, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, sz, w, p);
}
int fShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void fShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int fFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int fUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

// Entries are matched by position, so their order must follow sqlite3_io_methods. Version 3
// promises SQLite the shared-memory calls its write-ahead log uses, and fetch and unfetch. They
// are forwarded without a look at the real table's version, so the real layer has to supply them
// too.
const sqlite3_io_methods kFaultMethods = {3,        fClose,   fRead,     fWrite,      fTruncate, fSync,
                                          fSize,    fLock,    fUnlock,   fReserved,   fControl,  fSector,
                                          fDevice,  fShmMap,  fShmLock,  fShmBarrier, fShmUnmap, fFetch,
                                          fUnfetch};

int vOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    // SQLite calls xClose even after a failed open if it finds a method table here, so the field
    // is cleared before anything can fail.
    ff->base.pMethods = nullptr;
    int rc = gReal->xOpen(gReal, name, ff->real(), flags, outFlags);
    // Goes by what the real layer set, not by rc: a failed open that left a real table still gets
    // its close, and one that left none gets none.
    if (ff->real()->pMethods) ff->base.pMethods = &kFaultMethods;
    return rc;
}
int vDelete(sqlite3_vfs*, const char* n, int s) { return gReal->xDelete(gReal, n, s); }
int vAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return gReal->xAccess(gReal, n, fl, r); }
int vFull(sqlite3_vfs*, const char* n, int sz, char* out) { return gReal->xFullPathname(gReal, n, sz, out); }
void* vDlOpen(sqlite3_vfs*, const char* n) { return gReal->xDlOpen(gReal, n); }
void vDlError(sqlite3_vfs*, int n, char* m) { gReal->xDlError(gReal, n, m); }
void (*vDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return gReal->xDlSym(gReal, h, s); }
void vDlClose(sqlite3_vfs*, void* h) { gReal->xDlClose(gReal, h); }
int vRandom(sqlite3_vfs*, int n, char* out) { return gReal->xRandomness(gReal, n, out); }
int vSleep(sqlite3_vfs*, int us) { return gReal->xSleep(gReal, us); }
int vTime(sqlite3_vfs*, double* t) { return gReal->xCurrentTime(gReal, t); }
int vLastError(sqlite3_vfs*, int n, char* m) { return gReal->xGetLastError(gReal, n, m); }
int vTime64(sqlite3_vfs*, sqlite3_int64* t) { return gReal->xCurrentTimeInt64(gReal, t); }

void installFaultLayer() {
    static bool done = false;
    if (done) return;
    done = true;
    // Must come before the registration: afterwards the default is this layer itself, and every
    // call would forward to itself without end.
    gReal = sqlite3_vfs_find(nullptr);
    // Static because SQLite keeps the pointer after registration. The file size is the sum of both
    // records, since they share one block. Version 2 ends with vTime64; the three null entries
    // after it belong to version 3.
    static sqlite3_vfs vfs = {2,       int(sizeof(FaultFile)) + gReal->szOsFile,
                              gReal->mxPathname, nullptr, "rw-fault", nullptr, vOpen, vDelete, vAccess, vFull,
                              vDlOpen, vDlError, vDlSym, vDlClose, vRandom, vSleep, vTime, vLastError, vTime64,
                              nullptr, nullptr, nullptr};
    // The 1 makes this the default layer, so a store that names no layer goes through it.
    ASSERT_EQ(sqlite3_vfs_register(&vfs, 1), SQLITE_OK);
}

// ---- fixture -------------------------------------------------------------------

class StoreTrouble : public ::testing::Test {
protected:
    void SetUp() override {
        installFaultLayer();
        gDiskFull = false;
        // mkdtemp writes the chosen name over the X's in this very string, so dir_ can be taken
        // from it only after the call.
        std::string tmpl = (fs::path(::testing::TempDir()) / "rw-trouble-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        gDiskFull = false;
        std::error_code ec;
        // One case takes away the right to write the folder, and without it the files inside could
        // not be removed. The error code keeps a failed cleanup from throwing.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir_, ec);
    }
    // The callback holds this, so a store must not outlive the fixture. Stores opened in one test
    // share warnings_, and the counts below are totals over them.
    std::unique_ptr<PreferenceStore> open() {
        return PreferenceStore::open(dir_.string(), [this](const std::string& m) { warnings_.push_back(m); });
    }
    fs::path file() const { return dir_ / "prefs.sqlite3"; }

    fs::path dir_;
    std::vector<std::string> warnings_;
};

bool says(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// ---- cases ---------------------------------------------------------------------------

TEST_F(StoreTrouble, AFullDiskKeepsTheOldValueAndTheWriteSaysSo) {
    {
        auto store = open();
        ASSERT_TRUE(store->setInt("cashin", 300));
        gDiskFull = true;
        EXPECT_FALSE(store->setInt("cashin", 400));
        EXPECT_TRUE(says(store->lastWriteError(), "full")) << store->lastWriteError();
        EXPECT_TRUE(says(store->lastWriteError(), "this session only")) << store->lastWriteError();
        EXPECT_EQ(store->getInt("cashin"), 400);  // for the rest of the session
        // A second refusal in the same spell: the write still reports failure, but the warning
        // count stays at 1.
        EXPECT_FALSE(store->setInt("compare", 2));
        EXPECT_EQ(warnings_.size(), 1u) << "one warning per spell of trouble";
        gDiskFull = false;
        // A write that succeeds ends the spell, which is why the next refusal raises the count to
        // 2.
        EXPECT_TRUE(store->setInt("MNum", 1));
        gDiskFull = true;
        EXPECT_FALSE(store->setInt("MNum", 2));
        EXPECT_EQ(warnings_.size(), 2u) << "a new spell warns again";
        gDiskFull = false;
    }
    // The first store is closed by now, so these values come from disk and not from its session.
    // 400 and the second MNum were refused and must not have slipped in at closing, when there was
    // room again; compare was never saved and reads as 0.
    auto again = open();
    EXPECT_EQ(again->getInt("cashin"), 300);
    EXPECT_EQ(again->getInt("compare"), 0);
    EXPECT_EQ(again->getInt("MNum"), 1);
}

TEST_F(StoreTrouble, TheDriverAnswersARefusedWriteWithOkFalse) {
    ClassRegistry classes;
    EngineOptions o;
    o.dataDir = dir_.string();
    Engine engine(o, classes);
    Driver driver(engine, 1.0 / 60);
    auto answer = [&](const std::string& line) { return nlohmann::json::parse(driver.handle(line)); };
    EXPECT_EQ(answer("prefs set cashin 10")["ok"], true);
    gDiskFull = true;
    nlohmann::json refused = answer("prefs set cashin 20");
    // Cleared before the checks, so the flag covers just the one request.
    gDiskFull = false;
    EXPECT_EQ(refused["ok"], false);
    EXPECT_TRUE(says(refused.value("error", ""), "holds for this session only")) << refused.dump();
    EXPECT_EQ(answer("prefs get cashin")["value"], 20);
}

TEST_F(StoreTrouble, ASecondCopyOfTheGameReadsTheFirstsValuesAndSavesNothing) {
    auto first = open();
    ASSERT_TRUE(first->setInt("cashin", 100));
    auto second = open();
    // An assert, not an expect, because the next lines index warnings_[0].
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(says(warnings_[0], "Another running copy")) << warnings_[0];
    EXPECT_TRUE(says(warnings_[0], "will not be saved")) << warnings_[0];
    EXPECT_EQ(second->getInt("cashin"), 100);
    // A reader keeping a value reads it again when the revision changes: the
    // writer's changes with its writes only, the second copy's at every
    // asking (it cannot know when the first writes).
    const uint64_t firstWas = first->revision(), secondWas = second->revision();
    EXPECT_EQ(first->revision(), firstWas);
    EXPECT_NE(second->revision(), secondWas);
    // The second copy never reads a stale value: it sees every write of the first.
    ASSERT_TRUE(first->setInt("cashin", 150));
    EXPECT_NE(first->revision(), firstWas);
    EXPECT_EQ(second->getInt("cashin"), 150);
    // Its own writes hold for its session only, and say so once, at the start.
    EXPECT_FALSE(second->setInt("cashin", 1150));
    EXPECT_TRUE(says(second->lastWriteError(), "this session only"));
    EXPECT_EQ(second->getInt("cashin"), 1150);
    EXPECT_EQ(first->getInt("cashin"), 150);
    EXPECT_EQ(warnings_.size(), 1u);
    // Both copies must be gone before the next one opens; its successful write then shows that it
    // became the one that saves. It finds 150, the first copy's last value, and not the second's
    // 1150.
    second.reset();
    first.reset();
    auto next = open();  // the folder is free again
    EXPECT_TRUE(next->setInt("compare", 4));
    EXPECT_EQ(next->getInt("cashin"), 150);
    EXPECT_EQ(warnings_.size(), 1u);
}

TEST_F(StoreTrouble, ALogWithoutItsDatabaseIsMovedAsideNotDeleted) {
    // The stream is a temporary, closed at the end of this statement, so all 64 bytes are on disk
    // before the store opens.
    std::ofstream(file().string() + "-wal", std::ios::binary) << std::string(64, 'w');
    auto store = open();
    ASSERT_EQ(warnings_.size(), 1u);
    EXPECT_TRUE(says(warnings_[0], "is damaged")) << warnings_[0];
    EXPECT_TRUE(says(warnings_[0], "-wal")) << warnings_[0];
    int moved = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        std::string name = e.path().filename().string();
        // Both parts of the name count: a new log made by the reopened store would also end in
        // -wal, but without the .corrupt- mark.
        if (says(name, ".corrupt-") && name.ends_with("-wal")) {
            ++moved;
            std::ifstream in(e.path(), std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(64, 'w'));
        }
    }
    EXPECT_EQ(moved, 1);
    EXPECT_TRUE(store->setInt("cashin", 5));
}

// A folder the game may not write (a different user's, or a read-only
// medium) that holds a good store. Run in a child as an unprivileged user,
// since permissions do not bind root.
TEST_F(StoreTrouble, AFolderThatCannotBeWrittenShowsTheSavedProgress) {
    {
        auto store = open();
        ASSERT_TRUE(store->setInt("cashin", 2500));
        ASSERT_TRUE(store->setInt("compare", 6));
    }
    // mkdtemp makes the folder for its owner alone, so group and others are given read and search
    // here, or the child's new user could not reach the files. With no write right, no log or
    // other new file can be created beside the database.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (auto& e : fs::directory_iterator(dir_))
        fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child reports through exit codes, because a failed expectation would be recorded only in
    // its own copy of the memory. _exit also skips TearDown, which would otherwise run in both
    // processes.
    if (pid == 0) {
        // The group goes first: once the user is changed, the process no longer has the right to
        // change its group. A test run that is not root skips both.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        warnings_.clear();
        auto store = open();
        if (store->getInt("cashin") != 2500 || store->getInt("compare") != 6) _exit(11);
        if (store->setInt("cashin", 1)) _exit(12);
        if (!says(store->lastWriteError(), "this session only")) _exit(13);
        if (store->getInt("cashin") != 1) _exit(14);
        store->setInt("compare", 7);
        if (warnings_.size() != 1 || !says(warnings_[0], "will not be saved")) _exit(15);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit code, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the _exit codes of the child";
}

}  // namespace
}  // namespace rw
