#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <string_view>


#include "engine/log.h"

extern char** environ;

namespace rw {

void Platform::openUrl(const std::string& asked) {
    opened_.push_back(asked);
    constexpr std::string_view kStore = "market://";
    std::string url = asked;
    if (kind_ == PlatformKind::Desktop && url.rfind(kStore, 0) == 0) {
        if (storeWebPage_.empty()) {
            log_.write("No app store on this desktop; not opening " + url);
            return;
        }
        url = storeWebPage_ + url.substr(kStore.size());
    }
    if (headless_) {
        log_.write("Would open URL " + url);
        return;
    }
    // The URL comes from authored data: it is passed as a single argv entry
    // to a direct exec, so spaces or shell characters stay harmless.
    reapOpeners();
    pid_t pid;
    char opener[] = "xdg-open";
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0)
        log_.write("Could not open URL " + url);
    else
        openers_.push_back(pid);
}

// Openers are reaped without waiting (and without touching the process's
// SIGCHLD disposition, which others rely on to wait for their children).
void Platform::reapOpeners() {
    std::vector<int> running;
    for (int pid : openers_)
        if (waitpid(pid, nullptr, WNOHANG) == 0) running.push_back(pid);
    openers_ = std::move(running);
}

Platform::~Platform() { reapOpeners(); }

}  // namespace rw
