#pragma once
// The track being edited: its pieces with undo and redo, the proof of the
// last drive when it still matches the pieces, and where it is saved. One
// session serves the driver's `track ...` commands and the editor screen.

#include <string>
#include <vector>

#include "playertracks/track_drive.h"
#include "playertracks/track_store.h"
#include "trackkit/track_file.h"

namespace replays {
class RunRecorder;
}

namespace playertracks {

class TrackSession {
public:
    TrackSession(std::string dataDir, replays::RunRecorder* recorder);

    TrackStore& store() { return store_; }
    replays::RunRecorder* recorder() const { return recorder_; }
    bool open() const { return open_; }
    const std::string& name() const { return name_; }
    const trackkit::TrackFile& file() const { return file_; }
    const trackkit::Track& track() const { return file_.track; }

    void start(const std::string& name);
    // Changes the pieces (each change can be undone).
    void add(trackkit::Piece piece);
    void replace(size_t index, trackkit::Piece piece);
    // A change that continues the last one (a slider being dragged): one undo step for both.
    void amend(size_t index, trackkit::Piece piece);
    void insert(size_t index, trackkit::Piece piece);
    void remove(size_t index);
    void setTheme(int level, const trackkit::Theme& theme);
    bool undo();
    bool redo();
    size_t undoDepth() const { return undo_.size(); }

    // True when the pieces were proven as they are now.
    bool proven() const;
    // Drives the track with `car`; keeps the proof when it finished clean.
    std::string prove(rw::Engine& engine, int car, RunFigures& out);
    std::string save();
    // Drives stored track NAME as a player does (the mission started, the
    // car at the player's hands): its best run, else its proof's run, is
    // the ghost, and a faster finish becomes its best. The stored progress
    // a finish changes is the caller's to put back.
    std::string drive(rw::Engine& engine, const std::string& name, int car);
    // Reads NAME, checks it and plays its proof's replay; "" or the refusal.
    std::string load(rw::Engine& engine, const std::string& name);
    // Opens NAME to go on editing it even when the kit refuses it (a draft).
    std::string loadDraft(const std::string& name);
    // The full check of a stored track, as before listing it.
    std::string verify(rw::Engine& engine, const std::string& name, trackkit::TrackFile& out);

private:
    struct Snapshot {
        std::vector<trackkit::Piece> pieces;
        int themeLevel;
        trackkit::Theme theme;
    };
    void remember();

    TrackStore store_;
    replays::RunRecorder* recorder_;
    bool open_ = false;
    std::string name_;
    trackkit::TrackFile file_;
    std::string replay_;
    std::vector<Snapshot> undo_, redo_;
};

}  // namespace playertracks
