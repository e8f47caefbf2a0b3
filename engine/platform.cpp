#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>

#include "engine/log.h"

extern char** environ;

namespace rw {

void Platform::openUrl(const std::string& url) {
    opened_.push_back(url);
    if (headless_) {
        log_.write("Would open URL " + url);
        return;
    }
    // The URL comes from authored data: it is passed as a single argv entry
    // to a direct exec, so spaces or shell characters stay harmless.
    std::signal(SIGCHLD, SIG_IGN);  // reap the opener without waiting for it
    pid_t pid;
    char opener[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        log_.write("Could not open URL " + url);
}

}  // namespace rw
