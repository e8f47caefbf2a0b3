/*
 * Runs the game binary as a child process and gathers what it printed. Commands go into a file
 * that becomes the child's standard input, and both outputs go to files that are read only after
 * it exits, so no full pipe can block either side. The files live in a temporary directory that is
 * removed when the call returns.
 */
#include "tests/support/driver_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/rampwright-test-XXXXXX";
    path = mkdtemp(tmpl);
}

TempDir::~TempDir() {
    // The error code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

namespace {
std::string slurp(const std::string& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

DriverRun runHeadless(const std::vector<std::string>& args, const std::vector<std::string>& commands) {
    TempDir tmp;
    std::string in = tmp.path + "/commands", out = tmp.path + "/out", err = tmp.path + "/err";
    {
        // The inner scope closes the stream, so the commands are flushed before the child opens
        // the file.
        std::ofstream f(in);
        for (auto& c : commands) f << c << "\n";
    }
    std::vector<std::string> argv{RW_BINARY, "--headless", "--assets", RW_ASSETS_DIR};
    bool hasData = false;
    for (auto& a : args) hasData |= a == "--data-dir";
    if (!hasData) {
        argv.push_back("--data-dir");
        argv.push_back(tmp.path + "/data");
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers reach into the strings of argv, which must not change or grow from here until
    // the spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    DriverRun run;
    if (posix_spawn(&pid, RW_BINARY, &fa, nullptr, cargv.data(), environ) != 0) {
        run.stderrText = "could not start " + std::string(RW_BINARY);
        return run;
    }
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::istringstream lines(slurp(out));
    for (std::string l; std::getline(lines, l);) {
        run.rawLines.push_back(l);
        // With exceptions off, a line that is not JSON yields a discarded value, which keeps
        // answers and rawLines in step by index.
        run.answers.push_back(nlohmann::json::parse(l, nullptr, false));
    }
    run.stderrText = slurp(err);
    return run;
}
