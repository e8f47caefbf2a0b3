#pragma once
// What the game asks of the device: which platform it runs on, whether the
// internet is reachable, and opening a URL in the store or browser.

#include <string>
#include <vector>

namespace rw {

class Log;

enum class PlatformKind { Desktop, Android };

class Platform {
public:
    Platform(PlatformKind kind, bool online, bool headless, Log& log)
        : kind_(kind), online_(online), headless_(headless), log_(log) {}
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    PlatformKind kind() const { return kind_; }
    bool isAndroid() const { return kind_ == PlatformKind::Android; }
    bool internetReachable() const { return online_; }
    void setInternetReachable(bool on) { online_ = on; }

    // Hands the URL to the desktop's opener as one argument of a direct
    // exec, never through a shell. Headless, it only logs that it would.
    // A desktop has no app store to open a "market://" link: it opens the
    // store's web page instead (setStoreWebPage, followed by the link's
    // rest), and without one opens nothing and says so in the log.
    void openUrl(const std::string& url);
    void setStoreWebPage(std::string address) { storeWebPage_ = std::move(address); }
    const std::vector<std::string>& openedUrls() const { return opened_; }

private:
    void reapOpeners();

    PlatformKind kind_;
    bool online_;
    bool headless_;
    Log& log_;
    std::vector<std::string> opened_;
    std::vector<int> openers_;  // pids of openers not yet reaped
    std::string storeWebPage_;
};

}  // namespace rw
