#pragma once
// The player's settings for this machine (the window, the sound, the
// controls, a few preferences of play), kept in a readable text file of
// `name = value` lines, by default ~/.config/rampwright/settings.conf
// (engine/user_dirs.h). They are not the game's rules or progress.
//
// Reading never fails: a missing file gives the defaults; a damaged value
// or an unknown entry keeps its default and is told (one line each).
// A file that is not a regular file or is larger than kMaxFileBytes is not
// read (told, defaults used). Saving goes through writeFileSafely
// (engine/safe_file.h): a crash leaves the old or the new file, a
// symlinked file is updated where it points, and a read-only one is left
// alone with a message.

#include <functional>
#include <string>
#include <vector>

#include "engine/action_map.h"

namespace rw {

enum class RenderQuality { Low, High };

struct PlayerSettings {
    int width = 1280, height = 720;  // "resolution": the window's size (and the fullscreen mode's)
    bool fullscreen = false;
    bool vsync = true;
    RenderQuality quality = RenderQuality::High;
    float masterVolume = 1.0f, effectsVolume = 1.0f, musicVolume = 0.8f;  // 0 .. 1
    bool showGhost = true;
    bool rumble = true;
    bool pauseOnFocusLoss = true;
    std::string language = "auto";  // the texts' language: "auto" (the system's) or a code ("fr")
    ActionMap controls;  // the game's actions' bindings

    bool operator==(const PlayerSettings&) const = default;
};

class PlayerConfig {
public:
    using Tell = std::function<void(const std::string&)>;

    static constexpr size_t kMaxFileBytes = 1 << 20;

    // `path` "" keeps the settings in memory only (tests, headless runs).
    // `actions`, the game's, outlive the config; their bindings are entries
    // "key.NAME" and "pad.NAME".
    explicit PlayerConfig(std::string path = "", Tell tell = nullptr, const ActionSet* actions = nullptr);

    PlayerSettings& settings() { return settings_; }
    const PlayerSettings& settings() const { return settings_; }
    const std::string& path() const { return path_; }

    // Reads the file (a missing or unreadable one leaves the defaults).
    // True when there is a file (read or not).
    bool load();
    // Writes the file safely. "" or what went wrong (also told).
    std::string save() const;

    // The entries by name, as text, for the driver and tools: every name in
    // file order; one entry's value ("" for an unknown name); setting one
    // from text ("" or why it was refused; the settings are unchanged then).
    std::vector<std::string> entryNames() const;
    // The settings of a file that says nothing.
    PlayerSettings defaults() const;
    std::string get(const std::string& name) const;
    std::string set(const std::string& name, const std::string& value);

    // The file's text for these settings, and reading such a text over the
    // defaults (damaged and unknown lines told, and skipped).
    std::string toText() const;
    void fromText(const std::string& text);

private:
    void tell(const std::string& line) const;

    std::string path_;
    Tell tell_;
    const ActionSet* actions_ = nullptr;
    PlayerSettings settings_;
};

std::string_view qualityName(RenderQuality q);

}  // namespace rw
