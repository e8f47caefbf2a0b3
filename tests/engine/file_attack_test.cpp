// Files put in the game's way, by an attacker with access to its folders or
// by bad luck: FIFOs, devices, huge sparse files, planted symlinks, read-only
// and symlinked settings, deep JSON. Reading never hangs or holds a huge
// file; writing never follows a planted link and reaches the disk through a
// flushed temporary file.

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/log_file.h"
#include "engine/player_config.h"
#include "engine/safe_file.h"
#include "engine/scene_loader.h"
#include "tests/engine/test_world.h"

namespace fs = std::filesystem;

namespace {

// Every fsync of this test program passes here, so a test can see what was
// flushed and what the folder held at that moment.
std::function<void(int)> gOnFsync;

}  // namespace

// A definition in the program itself is linked ahead of the C library's, so engine code linked
// into this test arrives here too. The real flush goes through syscall(), since calling fsync()
// would recurse. The hook runs first and therefore sees the folder as it was before the flush.
extern "C" int fsync(int fd) {
    if (gOnFsync) gOnFsync(fd);
    return int(::syscall(SYS_fsync, fd));
}

namespace {

// The process id keeps parallel runs apart and the test name keeps tests apart. It must be built
// inside a running test, because current_test_info() is null outside one.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("rw_files_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a run that died before its destructor may have left
        // this very folder behind.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Linux shows each open descriptor as a link to its file, which gives the path without help from
// the code that opened it. The error code makes a failed lookup an empty string instead of an
// exception.
std::string fdPath(int fd) {
    std::error_code ec;
    return fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec).string();
}

// What each fsync during `run` flushed, with the final file's contents at
// that moment.
struct Flush {
    std::string what;  // the flushed path
    bool folder = false;
    std::string finalHeld;
};

std::vector<Flush> flushesDuring(const fs::path& finalPath, const std::function<void()>& run) {
    std::vector<Flush> seen;
    // The hook holds references to locals of this function, so it has to be cleared before the
    // return; a later fsync would otherwise write into a dead vector.
    gOnFsync = [&](int fd) {
        struct stat st {};
        ::fstat(fd, &st);
        // The final file is opened afresh by its path, not through fd, so this is what another
        // reader would find at that moment. A file that does not exist yet reads as empty.
        seen.push_back({fdPath(fd), S_ISDIR(st.st_mode), readAll(finalPath)});
    };
    run();
    gOnFsync = nullptr;
    return seen;
}

TEST(FileRead, OnlyARegularFileWithinTheLimitIsReadAndNothingWaits) {
    TempDir dir;
    const fs::path exact = dir.path / "exact", over = dir.path / "over", fifo = dir.path / "fifo",
                   sparse = dir.path / "sparse";
    put(exact, std::string(100, 'a'));
    put(over, std::string(101, 'a'));
    // Nobody ever writes to this FIFO, so a plain blocking open for reading would wait forever;
    // that the test ends at all is part of the check.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    {
        // 20 GB that take no disk: read whole, it would take the memory.
        int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // 20 << 30 is 21474836480, the size looked for in the error below. The off_t cast matters,
        // as the shift would overflow an int.
        ASSERT_EQ(::ftruncate(fd, off_t(20) << 30), 0);
        ::close(fd);
    }
    rw::FileRead ok = rw::readFileLimited(exact.string(), 100);
    EXPECT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.bytes.size(), 100u);

    struct Case {
        fs::path path;
        const char* says;
        bool missing;
    };
    // The missing flag tells an absent file from one that is there but refused, so it is true for
    // the last case alone.
    const Case refused[] = {
        {over, "101 bytes, more than the 100", false},
        {fifo, "not a regular file", false},
        {dir.path, "not a regular file", false},
        {sparse, "21474836480 bytes", false},
        {dir.path / "none", "cannot be read", true},
    };
    for (const Case& c : refused) {
        rw::FileRead r = rw::readFileLimited(c.path.string(), 100);
        EXPECT_NE(r.error.find(c.says), std::string::npos) << c.path << ": " << r.error;
        EXPECT_NE(r.error.find(c.path.string()), std::string::npos) << r.error;
        EXPECT_EQ(r.missing, c.missing) << c.path;
        EXPECT_TRUE(r.bytes.empty()) << c.path;
    }
}

TEST(SceneFile, AFifoOrAHugeFileIsRefusedBeforeItIsRead) {
    TempDir dir;
    const fs::path fifo = dir.path / "fifo.json", huge = dir.path / "huge.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    put(huge, "");
    // Growing the empty file leaves a hole, so one byte past the limit costs no disk space.
    fs::resize_file(huge, rw::kMaxSceneFileBytes + 1);
    TestWorld w;
    for (const fs::path& p : {fifo, huge}) {
        rw::StagedScene s = rw::stageSceneFile(w.scene(), probeClasses(), p.string());
        EXPECT_NE(s.error.find(p.string()), std::string::npos) << s.error;
        EXPECT_NE(s.error.find("cannot read the scene file"), std::string::npos) << s.error;
        EXPECT_TRUE(s.roots.empty());
    }
}

TEST(SafeWrite, ReachesTheDiskThroughAFlushedTemporaryFileAndItsFolder) {
    TempDir dir;
    const fs::path target = dir.path / "run.rwreplay";
    put(target, "old");
    std::string err;
    std::vector<Flush> flushes = flushesDuring(target, [&] { err = rw::writeFileSafely(target.string(), "new"); });
    EXPECT_EQ(err, "");
    EXPECT_EQ(readAll(target), "new");
    // Exactly two flushes, and their order matters: flushing the folder before the rename would
    // not make the new name last through a power cut.
    ASSERT_EQ(flushes.size(), 2u);
    // The data is flushed in a file of its own, while the old one is whole...
    EXPECT_FALSE(flushes[0].folder);
    EXPECT_NE(flushes[0].what, target.string());
    // A temporary file in the same folder is on the same file system, which a rename needs to
    // replace the target in one step.
    EXPECT_EQ(fs::path(flushes[0].what).parent_path(), dir.path);
    EXPECT_EQ(flushes[0].finalHeld, "old");
    // ...then, renamed, the folder.
    EXPECT_TRUE(flushes[1].folder);
    EXPECT_EQ(flushes[1].what, dir.path.string());
    EXPECT_EQ(flushes[1].finalHeld, "new");
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 1);
}

TEST(SafeWrite, SettingsAreSavedThroughTheSafeWriter) {
    TempDir dir;
    const fs::path path = dir.path / "settings.conf";
    rw::PlayerConfig c(path.string());
    // The first save creates the file, so that the second has earlier contents to keep whole until
    // the rename.
    ASSERT_EQ(c.save(), "");
    const std::string before = readAll(path);
    c.settings().vsync = false;
    std::vector<Flush> flushes = flushesDuring(path, [&] { EXPECT_EQ(c.save(), ""); });
    ASSERT_EQ(flushes.size(), 2u);
    EXPECT_NE(flushes[0].what, path.string());
    EXPECT_EQ(flushes[0].finalHeld, before);
    EXPECT_TRUE(flushes[1].folder);
    EXPECT_NE(readAll(path).find("vsync = false"), std::string::npos);
}

TEST(SafeWrite, NeverWritesThroughAPlantedLinkAndUpdatesASymlinkedFileWhereItPoints) {
    TempDir dir;
    const fs::path victim = dir.path / "victim", target = dir.path / "settings.conf";
    put(victim, "precious");
    // Links planted under every name a temporary file of it ever had.
    for (const char* suffix : {".new", ".tmp"}) fs::create_symlink(victim, target.string() + suffix);
    EXPECT_EQ(rw::writeFileSafely(target.string(), "written"), "");
    EXPECT_EQ(readAll(victim), "precious");
    EXPECT_EQ(readAll(target), "written");

    // A dotfiles set-up: the settings file is a link into another folder.
    const fs::path real = dir.path / "dotfiles" / "settings.conf", link = dir.path / "linked.conf";
    fs::create_directories(real.parent_path());
    put(real, "old");
    fs::permissions(real, fs::perms(0600));
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // so the writer has to do the same.
    fs::create_symlink("dotfiles/settings.conf", link);
    EXPECT_EQ(rw::writeFileSafely(link.string(), "values", 0644), "");
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(readAll(real), "values");
    // The call asked for 0644, but a file that already exists keeps its own 0600; otherwise a save
    // would open private settings to other users.
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all, fs::perms(0600));
    EXPECT_EQ(std::distance(fs::directory_iterator(real.parent_path()), fs::directory_iterator{}), 1);
}

TEST(SafeWrite, LeavesReadOnlyFilesAndDevicesAlone) {
    TempDir dir;
    const fs::path ro = dir.path / "ro.conf", fifo = dir.path / "fifo";
    put(ro, "mine");
    fs::permissions(ro, fs::perms(0444));
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Renaming over a file needs write permission on the folder only, so the system would let a
    // read-only file be replaced. The refusal has to come from a check of the file's own mode.
    EXPECT_NE(rw::writeFileSafely(ro.string(), "x").find("read-only; left alone"), std::string::npos);
    EXPECT_EQ(readAll(ro), "mine");
    for (const std::string& p : {fifo.string(), std::string("/dev/null")}) {
        EXPECT_NE(rw::writeFileSafely(p, "x").find("not a regular file; left alone"), std::string::npos) << p;
    }
    struct stat st {};
    // lstat looks at the entry itself: it must still be a FIFO, not a regular file renamed over
    // it.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(SafeWrite, StaleTemporaryFilesAreClearedAndOnlyThey) {
    TempDir dir;
    put(dir.path / "best-level-00.rwreplay.new", "");
    put(dir.path / "best-level-00.rwreplay.k3j2h1g0.new", "");
    fs::create_symlink("/nowhere", dir.path / "run.rwreplay.abcdefgh.new");
    put(dir.path / "best-level-00.rwreplay", "kept");
    put(dir.path / "new", "kept");
    fs::create_directories(dir.path / "folder.new");
    // The three are the plain .new file, the one with an eight-character part before .new, and the
    // dangling link, which is removed itself without being followed. The bare name "new" and the
    // folder stay.
    EXPECT_EQ(rw::removeStaleTemporaries(dir.path.string()), 3);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"best-level-00.rwreplay", "folder.new", "new"}));
}

TEST(JsonShape, NestingAndObjectWidthAreBoundedAtTheLimit) {
    auto nested = [](size_t n) { return std::string(n, '[') + std::string(n, ']'); };
    // Every member holds a two-item list, so commas inside lists must not count towards the
    // object. wide(8) has 15 commas, 7 between members and 8 in lists, and still passes a limit of
    // 8.
    auto wide = [](size_t members) {
        std::string s = "{";
        for (size_t i = 0; i < members; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":[1,2]";
        return s + "}";
    };
    EXPECT_EQ(rw::checkJsonShape(nested(16), 16, 8), "");
    EXPECT_NE(rw::checkJsonShape(nested(17), 16, 8).find("nested deeper than 16"), std::string::npos);
    EXPECT_EQ(rw::checkJsonShape(wide(8), 16, 8), "");
    EXPECT_NE(rw::checkJsonShape(wide(9), 16, 8).find("more than 8 members"), std::string::npos);
    // Lists may be long; brackets and commas in strings count for nothing.
    EXPECT_EQ(rw::checkJsonShape("[" + std::string(1000, '1') + ",2,3,4,5,6,7,8,9,10]", 16, 8), "");
    // The escaped quote does not end the string, so the brackets after it are still text and the
    // depth stays at 1.
    EXPECT_EQ(rw::checkJsonShape(R"({"a":"[[[[,,,,,,,,,\"[[[[["})", 2, 2), "");
    // Here the backslash is itself escaped, so the next quote does end the string. The brackets
    // after it count, and the depth reaches 3 against a limit of 2.
    EXPECT_NE(rw::checkJsonShape(R"({"a":"\\",[[]})", 2, 8), "");
}

TEST(LogFile, NeverTruncatesAFileThroughASymlinkOrWaitsOnAFifo) {
    TempDir dir;
    const fs::path log = dir.path / "game.log", victim = dir.path / "victim";
    put(victim, "precious");
    // Rotation cannot move it: folders stand in the way of .1 to .3.
    for (int i = 1; i <= rw::LogFile::kKeep; ++i) fs::create_directories(log.string() + "." + std::to_string(i) + "/x");
    fs::create_symlink(victim, log);
    rw::LogFile f;
    EXPECT_NE(f.open(log.string()).find("symlink"), std::string::npos);
    // A write after a refused open must not reach the link's target.
    f.write("a line");
    EXPECT_EQ(readAll(victim), "precious");

    const fs::path fifo = dir.path / "fifo.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (int i = 1; i <= rw::LogFile::kKeep; ++i) fs::create_directories(fifo.string() + "." + std::to_string(i) + "/x");
    rw::LogFile g;
    // With no reader at the other end, a blocking open for writing would hang here.
    EXPECT_NE(g.open(fifo.string()), "");
    EXPECT_FALSE(g.isOpen());
}

TEST(PlayerConfig, SymlinkedReadOnlyAndOddSettingsFilesAreHandledWithAWord) {
    TempDir dir;
    std::vector<std::string> told;
    auto tell = [&](const std::string& m) { told.push_back(m); };

    // A dotfiles link: the saved value reaches the real file, the link stays.
    const fs::path real = dir.path / "dotfiles" / "settings.conf", link = dir.path / "settings.conf";
    fs::create_directories(real.parent_path());
    put(real, "vsync = false\n");
    fs::create_symlink(real, link);
    rw::PlayerConfig linked(link.string(), tell);
    EXPECT_TRUE(linked.load());
    EXPECT_FALSE(linked.settings().vsync);
    linked.settings().fullscreen = true;
    EXPECT_EQ(linked.save(), "");
    EXPECT_TRUE(fs::is_symlink(link));
    // A fresh object reading the real path shows what is on disk, not what the first one holds in
    // memory.
    rw::PlayerConfig again(real.string());
    again.load();
    EXPECT_TRUE(again.settings().fullscreen);
    EXPECT_FALSE(again.settings().vsync);

    // A read-only file is the player's statement: left alone, and said.
    const fs::path ro = dir.path / "ro.conf";
    put(ro, "rumble = false\n");
    fs::permissions(ro, fs::perms(0444));
    rw::PlayerConfig readOnly(ro.string(), tell);
    readOnly.load();
    readOnly.settings().rumble = true;
    // Drops anything load() said, so the one message counted below comes from save().
    told.clear();
    EXPECT_NE(readOnly.save(), "");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("read-only; left alone"), std::string::npos) << told[0];
    EXPECT_EQ(readAll(ro), "rumble = false\n");

    // A FIFO or a device for a file: no wait, no replacement.
    const fs::path fifo = dir.path / "fifo.conf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const std::string& p : {fifo.string(), std::string("/dev/null")}) {
        told.clear();
        rw::PlayerConfig odd(p, tell);
        // A file that exists but cannot be used still makes load() return true, and the settings
        // stay at their defaults.
        EXPECT_TRUE(odd.load()) << p;
        EXPECT_EQ(odd.settings(), rw::PlayerSettings{});
        EXPECT_NE(odd.save(), "") << p;
        // The list is not cleared between load() and save(), so the messages of both count.
        ASSERT_EQ(told.size(), 2u) << p;
        EXPECT_NE(told[0].find("not a regular file"), std::string::npos) << told[0];
    }
    EXPECT_TRUE(fs::is_fifo(fifo));

    // The size limit, at it and just past it.
    const fs::path big = dir.path / "big.conf";
    std::string text = "vsync = false\n";
    // Fills up with # to exactly kMaxFileBytes, the 14 bytes of the first line included.
    text += std::string(rw::PlayerConfig::kMaxFileBytes - text.size(), '#');
    put(big, text);
    rw::PlayerConfig atLimit(big.string(), tell);
    atLimit.load();
    EXPECT_FALSE(atLimit.settings().vsync);
    put(big, text + "#");
    told.clear();
    rw::PlayerConfig overLimit(big.string(), tell);
    overLimit.load();
    // The vsync line comes first in the file, so a read cut off at the limit would still give
    // false. The default true shows that the whole file was refused.
    EXPECT_TRUE(overLimit.settings().vsync);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("more than the"), std::string::npos) << told[0];
}

}  // namespace
