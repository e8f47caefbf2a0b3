#pragma once
// Reading and writing the files a player (or anyone with access to the
// folder) can put in the game's way: settings, saved runs, scenes.
//
// Reading takes only a regular file no bigger than the caller's limit: a
// FIFO, a device or a folder in its place is refused at once (it is never
// waited on), and a huge or sparse file is refused before a byte of it is
// held in memory.
//
// Writing goes through a new file of a random name in the same folder,
// created exclusively (an existing file or a symlink planted under that
// name is never opened), flushed to the disk, renamed over the final name,
// and the folder flushed too: a crash leaves the old file or the new one,
// never half of one. A final name that is a symlink keeps its link and the
// file it points to is replaced the same way. A final file that is not a
// regular file (a device, a FIFO) or is read-only is left alone, and the
// answer says so.
//
// A JSON text can be checked for how deep its lists and objects nest and
// how many members one object has before it is parsed, so a hostile file
// can neither overflow the stack of a recursive reader or writer nor make
// an ordered object's insertions quadratic.

#include <cstddef>
#include <string>
#include <string_view>

namespace rw {

struct FileRead {
    std::string bytes;
    std::string error;     // "" when read; else a message naming the file
    bool missing = false;  // there is no file of that name (error says so too)
    bool ok() const { return error.empty(); }
};

FileRead readFileLimited(const std::string& path, size_t maxBytes);

// "" or a message naming the file. `mode` is for a file that did not
// exist; a replaced file keeps its permissions.
std::string writeFileSafely(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// The suffix of the temporary files writeFileSafely leaves only when the
// process dies between creating and renaming one.
inline constexpr std::string_view kTemporarySuffix = ".new";
// Removes such leftovers (every file or link in `dir` whose name ends in
// kTemporarySuffix; never a folder); how many were removed. Only for a
// folder whose files are all the game's own.
int removeStaleTemporaries(const std::string& dir);

// "" when `text`'s lists and objects nest at most `maxDepth` deep and no
// object has more than `maxMembers` members, else why not. Linear in the
// text, no recursion; does not otherwise check that the text is JSON.
std::string checkJsonShape(std::string_view text, size_t maxDepth, size_t maxMembers);

}  // namespace rw
