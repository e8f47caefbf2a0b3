/*
 * Builds the game's per-user folders as path strings, without creating them or checking that they
 * exist. configDir and stateDir go through baseDir, which tries the environment variable and then
 * the home folder; picturesDir also consults user-dirs.dirs by way of userDirFromText. The
 * environment is read afresh on each call.
 */
#include "engine/user_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGame = "rampwright";

std::string home() {
    // An unset or empty HOME falls through to the password database entry of the real user id.
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "";
}

std::string absoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? v : "";
}

std::string baseDir(const char* variable, const char* underHome) {
    std::string base = absoluteEnv(variable);
    if (base.empty()) {
        std::string h = home();
        if (h.empty()) return "";
        base = (fs::path(h) / underHome).string();
    }
    return (fs::path(base) / kGame).string();
}

}  // namespace

std::string configDir() { return baseDir("XDG_CONFIG_HOME", ".config"); }
std::string stateDir() { return baseDir("XDG_STATE_HOME", ".local/state"); }

std::string userDirFromText(const std::string& text, const std::string& name, const std::string& homeDir) {
    std::istringstream in(text);
    std::string line;
    std::string found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        // The "=" is part of the comparison, so a longer key that merely begins with this name
        // does not match.
        if (line.compare(start, name.size() + 1, name + "=") != 0) continue;
        std::string v = line.substr(start + name.size() + 1);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // Only a leading $HOME is expanded: with homeDir "/home/user", "$HOME/Pictures" becomes
        // "/home/user/Pictures".
        if (v.rfind("$HOME", 0) == 0) v = homeDir + v.substr(5);
        // A relative or empty value is skipped and leaves an earlier match standing.
        if (!v.empty() && v[0] == '/') found = v;  // the last line wins, as in a shell
    }
    return found;
}

std::string programDir() {
    std::error_code ec;
    // Passing ec makes a failed read report through it instead of throwing.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? "" : exe.parent_path().string();
}

std::string picturesDir(const std::string& fallback) {
    std::string base = absoluteEnv("XDG_PICTURES_DIR");
    std::string h = home();
    if (base.empty()) {
        std::string configHome = absoluteEnv("XDG_CONFIG_HOME");
        if (configHome.empty() && !h.empty()) configHome = (fs::path(h) / ".config").string();
        if (!configHome.empty()) {
            // A file that cannot be opened leaves the text empty, so base stays empty and the
            // fallback is returned.
            std::ifstream f(fs::path(configHome) / "user-dirs.dirs");
            std::stringstream text;
            text << f.rdbuf();
            base = userDirFromText(text.str(), "XDG_PICTURES_DIR", h);
        }
    }
    // user-dirs.dirs sets the pictures folder to $HOME itself when it has none.
    if (base.empty() || base == h) return fallback;
    return (fs::path(base) / kGame).string();
}

}  // namespace rw
