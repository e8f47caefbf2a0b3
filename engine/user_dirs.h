#pragma once
// Where a desktop game keeps its files, after the XDG base directory
// conventions: each folder from its variable when that holds an absolute
// path (a relative one is ignored, as the conventions say), else its
// default under the home folder; "" when there is no home to be found.

#include <string>

namespace rw {

// The game's folder under $XDG_CONFIG_HOME (~/.config): the player config.
std::string configDir();
// The game's folder under $XDG_STATE_HOME (~/.local/state): the log files.
std::string stateDir();
// The game's folder under the pictures folder: $XDG_PICTURES_DIR from the
// environment or ~/.config/user-dirs.dirs, else `fallback` ("" = none).
std::string picturesDir(const std::string& fallback);

// The folder holding the running program (from /proc/self/exe), "" when
// it cannot be told.
std::string programDir();

// The value of one XDG_*_DIR line of a user-dirs.dirs text
// (`XDG_PICTURES_DIR="$HOME/Pictures"`), with $HOME expanded; "" when the
// text has none.
std::string userDirFromText(const std::string& text, const std::string& name, const std::string& home);

}  // namespace rw
