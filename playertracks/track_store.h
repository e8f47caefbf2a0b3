#pragma once
// The player's tracks: `tracks/NAME.json` in the data folder, each beside
// the replay of the run that proved it (`tracks/NAME.rwreplay`). Every file
// is read as outside data (trackkit/track_file.h), then laid out and held
// to the kit's checks, and a proof it carries must be for its very pieces;
// the driving check of the proof is the caller's (playertracks/track_drive.h).
// With no data folder (tests) the tracks are kept in memory.

#include <map>
#include <string>
#include <vector>

#include "trackkit/track_file.h"

namespace playertracks {

class TrackStore {
public:
    explicit TrackStore(std::string dataDir);

    // The folder, "" when kept in memory.
    std::string folder() const;
    std::vector<std::string> names() const;
    // Reads NAME and checks it; "" or why it is refused.
    std::string read(const std::string& name, trackkit::TrackFile& out) const;
    // Reads NAME as a draft to edit: the file must read, the kit's checks
    // may fail, a proof is dropped.
    std::string readDraft(const std::string& name, trackkit::TrackFile& out) const;
    // Reads NAME's proof replay; "" or why not.
    std::string readReplay(const std::string& name, std::string& bytes) const;
    // Writes NAME (and its proof's replay when `replay` is not empty) safely.
    std::string write(const std::string& name, const trackkit::TrackFile& file, const std::string& replay);
    // Where NAME's best run is kept ("" in memory).
    std::string bestPath(const std::string& name) const;
    // The raw text of a file, for tests that damage one.
    std::string rawPath(const std::string& name) const;

private:
    std::string dataDir_;
    std::map<std::string, std::string> memory_;  // name -> file text (and name.rwreplay -> bytes)
};

// The kit's checks of a track file's pieces: "" when it passes, else the
// first finding, naming its piece.
std::string kitVerdict(const trackkit::Track& track);

}  // namespace playertracks
