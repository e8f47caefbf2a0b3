// Durability of the saved progress under kill -9: the real game, headless,
// writes bursts of values through the driver and is killed with SIGKILL at
// a random moment of each burst. Every next start first reads every key
// back: a value whose write was acknowledged (its answer was read) must be
// there, or a value written after it whose answer the kill cut off; never
// an older one, never a value nobody wrote. RW_DURABILITY_CYCLES=N in the
// environment sets the number of cycles.

#include <fcntl.h>
#include <sys/resource.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/support/driver_process.h"

namespace {

#ifndef RW_DURABILITY_CYCLES
#define RW_DURABILITY_CYCLES 300
#endif

using nlohmann::json;

// The game, headless, on a pipe in each direction.
class Writer {
public:
    // `fileLimit` > 0: no file of the game may grow past that many bytes,
    // as if the disk were full there.
    explicit Writer(const std::string& dataDir, rlim_t fileLimit = 0) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            if (fileLimit > 0) {
                rlimit lim{fileLimit, fileLimit};
                setrlimit(RLIMIT_FSIZE, &lim);
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
            }
            dup2(in[0], 0);
            dup2(out[1], 1);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            for (int fd : {in[0], in[1], out[0], out[1], devnull}) close(fd);
            const std::string assets = std::string(RW_TEST_FIXTURES) + "/driver";
            execl(RW_BINARY, RW_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--assets", assets.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        to_ = in[1];
        from_ = out[0];
    }
    ~Writer() {
        kill9();
        if (to_ >= 0) close(to_);
        if (from_ >= 0) close(from_);
    }
    bool started() const { return pid_ > 0; }
    void send(const std::string& lines) {
        size_t done = 0;
        while (done < lines.size()) {
            ssize_t n = write(to_, lines.data() + done, lines.size() - done);
            if (n <= 0) return;
            done += size_t(n);
        }
    }
    // The next answer line, or "" when the process is gone.
    std::string answer() {
        while (true) {
            if (size_t nl = buf_.find('\n'); nl != std::string::npos) {
                std::string line = buf_.substr(0, nl);
                buf_.erase(0, nl + 1);
                return line;
            }
            char chunk[4096];
            ssize_t n = read(from_, chunk, sizeof chunk);
            if (n <= 0) return {};
            buf_.append(chunk, size_t(n));
        }
    }
    // Waits for the exit; its status, or -1 after a signal.
    int exitCode() {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // SIGKILL, then reaps; true when the kill ended it (not a crash before).
    bool kill9() {
        if (pid_ <= 0) return true;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t pid_ = -1;
    int to_ = -1, from_ = -1;
    std::string buf_;
};

}  // namespace

TEST(Durability, NoAcknowledgedWriteIsLostToKillNine) {
    signal(SIGPIPE, SIG_IGN);  // a game that dies early must fail the test, not end it
    TempDir data;
    const std::vector<std::string> keys = {"cashin", "compare", "level_number", "MNum", "car1", "car9"};
    std::map<std::string, int> acked;                    // last acknowledged value per key
    std::map<std::string, std::vector<int>> inFlight;     // sent after it, answer not read
    std::mt19937 rng(12);
    int next = 1, acknowledged = 0, killedMidBurst = 0;
    // RW_DURABILITY_CYCLES=N in the environment runs a longer session.
    const char* asked = std::getenv("RW_DURABILITY_CYCLES");
    const int cycles = asked && std::atoi(asked) > 0 ? std::atoi(asked) : RW_DURABILITY_CYCLES;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        Writer w(data.path);
        ASSERT_TRUE(w.started());
        // Read every key back first.
        std::string reads;
        for (auto& k : keys) reads += "prefs get " + k + "\n";
        w.send(reads);
        for (auto& k : keys) {
            std::string line = w.answer();
            ASSERT_FALSE(line.empty()) << "cycle " << cycle << ": the game ended before answering";
            json a = json::parse(line);
            ASSERT_EQ(a["ok"], true) << line;
            int v = a["value"];
            const auto& maybe = inFlight[k];
            bool fine = v == acked[k] || std::find(maybe.begin(), maybe.end(), v) != maybe.end();
            ASSERT_TRUE(fine) << "cycle " << cycle << ": " << k << " reads " << v << ", acknowledged " << acked[k];
            acked[k] = v;  // what is on disk now
            inFlight[k].clear();
        }
        // A burst of writes, killed after a random number of answers.
        const int burst = 40;
        std::vector<std::pair<std::string, int>> sent;
        std::string lines;
        for (int i = 0; i < burst; ++i) {
            const std::string& k = keys[rng() % keys.size()];
            sent.emplace_back(k, next);
            lines += "prefs set " + k + " " + std::to_string(next++) + "\n";
        }
        w.send(lines);
        const int readUpTo = int(rng() % (burst + 1));
        int i = 0;
        for (; i < readUpTo; ++i) {
            std::string line = w.answer();
            ASSERT_FALSE(line.empty()) << "cycle " << cycle << ": the game ended mid-burst";
            ASSERT_EQ(json::parse(line)["ok"], true) << line;
            acked[sent[size_t(i)].first] = sent[size_t(i)].second;
            inFlight[sent[size_t(i)].first].clear();
            ++acknowledged;
        }
        if (rng() % 2) usleep(useconds_t(rng() % 1500));  // land the kill inside a write now and then
        for (; i < burst; ++i) inFlight[sent[size_t(i)].first].push_back(sent[size_t(i)].second);
        if (readUpTo < burst) ++killedMidBurst;
        ASSERT_TRUE(w.kill9()) << "cycle " << cycle << ": the game died before the kill";
    }
    EXPECT_GT(acknowledged, cycles * 10);
    EXPECT_GT(killedMidBurst, cycles / 2);
    std::printf("durability: %d kill cycles, %d acknowledged writes\n", cycles, acknowledged);
}

// The disk fills up under the game: the write that does not fit answers
// ok:false and says it holds for this session only, the game goes on, and
// the next start finds the last value that was saved.
TEST(Durability, AFullDiskRefusesTheWriteAndKeepsTheOldValue) {
    signal(SIGPIPE, SIG_IGN);
    TempDir data;
    int lastSaved = 0, refusedAt = 0;
    {
        Writer w(data.path, 96 * 1024);
        ASSERT_TRUE(w.started());
        for (int v = 1; v <= 400 && !refusedAt; ++v) {
            w.send("prefs set cashin " + std::to_string(v) + "\n");
            json a = json::parse(w.answer());
            if (a["ok"] == true) {
                lastSaved = v;
            } else {
                refusedAt = v;
                EXPECT_NE(a.value("error", "").find("holds for this session only"), std::string::npos) << a.dump();
            }
        }
        ASSERT_GT(refusedAt, 0) << "the file limit was never reached";
        w.send("prefs get cashin\nstep 5\nquit\n");
        EXPECT_EQ(json::parse(w.answer())["value"], refusedAt);  // for the session
        EXPECT_EQ(json::parse(w.answer())["ok"], true);
        EXPECT_EQ(json::parse(w.answer())["ok"], true);
        EXPECT_EQ(w.exitCode(), 0);
    }
    Writer again(data.path);
    again.send("prefs get cashin\nquit\n");
    EXPECT_EQ(json::parse(again.answer())["value"], lastSaved);
    EXPECT_EQ(again.exitCode(), 0);
}
