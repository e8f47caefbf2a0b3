// The tracks page of the editor: the player's stored tracks, each checked
// as outside data (the kit's checks and its proof driven again) when the
// page opens; a proven one shows its proof's time and the best time, and is
// driven from here against the ghost of its best run (the proof's run
// until the player beats it).

#include <cstdio>

#include "editor/track_editor.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/preference_store.h"
#include "engine/safe_file.h"
#include "engine/translations.h"
#include "playertracks/track_session.h"
#include "progress/progress_keys.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"

namespace editor {

namespace {

using rw::fill;
using rw::translate;

// A negative time stands for "none" and is shown as a dash, as when an Entry's bestTime keeps its
// default of -1.
std::string seconds(double s) { return s < 0 ? "-" : replays::formatRunTime(s); }

}  // namespace

// Takes a snapshot that drawTracks only reads: the files are read and checked here, once per
// opening, and not on each frame. A change on disk shows in the rows only after entries_ is built
// again.
void TrackEditor::openTracks(rw::Engine& engine) {
    entries_.clear();
    playertracks::TrackSession& s = *session_;
    for (const std::string& name : s.store().names()) {
        trackkit::TrackFile f;
        Entry e;
        e.name = name;
        e.error = s.verify(engine, name, f);
        // drawTracks sorts the rows by this number: -2 falls through to e.error, -1 is a kit
        // refusal with no piece to name, and 0 or more names the piece.
        e.refusal.piece = -2;
        // The kit's refusal, as its message, so the page shows it in the player's language.
        if (trackkit::TrackFile draft; !e.error.empty() && s.store().readDraft(name, draft).empty()) {
            trackkit::LayoutOptions opt;
            opt.emit = false;
            const trackkit::Layout lay = trackkit::layOut(draft.track, opt);
            // Only the first finding is kept. When the draft lays out without one, the error came
            // from another check, so piece stays -2 and the row shows e.error as it is.
            if (!lay.ok()) e.refusal = lay.findings.front();
        }
        // A file can pass verify without holding a proof; it is then listed as a draft and gets an
        // Edit button but none to drive or watch.
        e.proven = e.error.empty() && f.proof.present;
        e.proofTime = f.proof.time;
        replays::Replay best;
        const std::string path = s.store().bestPath(name);
        // A best run counts only if its file reads without error and the run finished. Otherwise
        // bestTime stays -1, which shows a dash and hides the Watch best button.
        if (!path.empty() && replays::readReplay(path, best).empty() && best.finished) e.bestTime = best.runSeconds;
        entries_.push_back(std::move(e));
    }
    if (engine.sceneName() != "GUI") engine.loadSceneNow("GUI");
    engine.log().write("My tracks opened: " + std::to_string(entries_.size()) + " tracks");
    focusPending_ = true;
    mode_ = Mode::Tracks;
}

// Draws the page and acts on its buttons in the same pass. A row's button that acts closes the
// panel and returns at once, since the action may have changed the mode or the scene under the
// remaining rows.
void TrackEditor::drawTracks(rw::Engine& engine, rw::ScreenUi& ui) {
    // The request comes before the panel it is meant for, and the flag is cleared so that focus is
    // asked for once and not on every frame.
    if (focusPending_) ui.focusNextPanel();
    focusPending_ = false;
    ui.panel(translate("My tracks"), 0.2f, 0.1f, 0.6f, 0.8f);
    if (entries_.empty()) ui.text(translate("No tracks yet: build one in the track editor, prove it and save it."));
    for (const Entry& e : entries_) {
        if (e.refusal.piece >= -1) {
            const std::string why = shownText(e.refusal.message);
            ui.text(e.refusal.piece >= 0 ? fill(translate("{}: the kit refuses it: piece {}: {}"),
                                                {e.name, std::to_string(e.refusal.piece), why})
                                         : fill(translate("{}: the kit refuses it: {}"), {e.name, why}),
                    true);
            continue;
        }
        if (!e.error.empty()) {
            ui.text(fill(translate("{}: refused: {}"), {e.name, e.error}), true);
            continue;
        }
        ui.text(e.proven
                    ? fill(translate("{}   proof {}   best {}"), {e.name, seconds(e.proofTime), seconds(e.bestTime)})
                    : fill(translate("{}   draft: not proven yet"), {e.name}));
        if (e.proven) {
            ui.sameLine();
            if (ui.button(fill(translate("Drive {}"), {e.name}))) {
                driveStored(engine, e.name);
                ui.endPanel();
                return;
            }
            // Its replays: the proof's run and the best one.
            std::string bytes;
            ui.sameLine();
            // The replay is read only after the button is pressed, thanks to the short circuit; if
            // reading fails, the page simply goes on drawing.
            if (ui.button(fill(translate("Watch proof {}"), {e.name})) &&
                session_->store().readReplay(e.name, bytes).empty()) {
                watchRun(engine, bytes);
                ui.endPanel();
                return;
            }
            if (e.bestTime >= 0) {
                ui.sameLine();
                if (ui.button(fill(translate("Watch best {}"), {e.name}))) {
                    replays::Replay best;
                    if (replays::readReplay(session_->store().bestPath(e.name), best).empty()) {
                        // watchRun takes encoded bytes, so the replay just read is encoded again
                        // before it is handed over.
                        watchRun(engine, replays::encode(best));
                        ui.endPanel();
                        return;
                    }
                }
            }
        }
        ui.sameLine();
        if (ui.button(fill(translate("Edit {}"), {e.name}))) {
            openOn(engine, e.name);
            ui.endPanel();
            return;
        }
    }
    if (!status_.empty()) ui.text(shownText(status_), true);
    ui.separator();
    if (ui.button(translate("Track editor"))) {
        // A session that is already open is kept with its track; a new one is started only when
        // there is none.
        if (!session_->open()) session_->start("my-track");
        engine.log().write("Track editor opened on " + session_->name());
        focus(Palette);
        mode_ = Mode::Editing;
        rebuild(engine);
    }
    ui.sameLine();
    if (ui.button(translate("Back")) || ui.pressed("Escape") || ui.pressed("pad:B") || ui.pressed("pad:Back")) {
        engine.log().write("My tracks closed");
        mode_ = Mode::Closed;
    }
    ui.endPanel();
}

void TrackEditor::driveStored(rw::Engine& engine, const std::string& name) {
    trackkit::TrackFile f;
    if (std::string err = session_->store().read(name, f); !err.empty()) return;
    int car = engine.prefs().getInt(progress::kMNum);
    // Car 0 needs no ownership entry. Any other must have 1 stored under its key: with 3 selected
    // and carKey(3) at 0, the drive uses car 0.
    if (car > 0 && engine.prefs().getInt(progress::carKey(car)) != 1) car = 0;
    // Progress must be saved before the drive starts, because restoreProgress puts back what was
    // saved here, both on the failure path below and when the drive is left.
    keepProgress(engine);
    driving_ = f.track;
    drivingName_ = name;
    car_ = car;
    if (std::string err = session_->drive(engine, name, car); !err.empty()) {
        restoreProgress(engine);
        status_ = asIs(err);
        return;
    }
    // Reached only when the drive started; after a failure the mode is unchanged, so the tracks
    // page stays up and shows status_.
    mode_ = Mode::TrackDrive;
}

void TrackEditor::keepProgress(rw::Engine& engine) {
    progressBefore_.clear();
    for (std::string_view k : {progress::kCashin, progress::kCompare, progress::kLevelNumber})
        progressBefore_.emplace_back(std::string(k), engine.prefs().getInt(k));
}

// Clearing the list afterwards makes a second call harmless: without a new keepProgress it writes
// nothing, so later progress is not overwritten.
void TrackEditor::restoreProgress(rw::Engine& engine) {
    for (const auto& [k, v] : progressBefore_) engine.prefs().setInt(k, v);
    progressBefore_.clear();
}

}  // namespace editor
