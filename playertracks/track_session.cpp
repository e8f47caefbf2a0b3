/*
 * Holds one track under edit together with the proof that it can be driven. Edits change the
 * pieces in place over an undo and a redo stack, while the proof is left alone and counts only as
 * long as its fingerprint matches the current pieces. A clean drive in prove() fills the proof and
 * its replay, save() hands both to the store, and load() takes a track back only after verify()
 * has played that replay again.
 */
#include "playertracks/track_session.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/safe_file.h"
#include "replays/replay_file.h"
#include "replays/run_recorder.h"

namespace playertracks {

TrackSession::TrackSession(std::string dataDir, replays::RunRecorder* recorder)
    : store_(std::move(dataDir)), recorder_(recorder) {}

// Clears the proof and replay along with both stacks, so nothing of the track open before can be
// undone into or saved under the new name.
void TrackSession::start(const std::string& name) {
    open_ = true;
    name_ = name;
    file_ = {};
    file_.track.name = name;
    replay_.clear();
    undo_.clear();
    redo_.clear();
}

// Must run before the change, since it stores the state undo() returns to. A new edit also drops
// the redo steps, which would lead to states that no longer follow from this one.
void TrackSession::remember() {
    undo_.push_back({file_.track.pieces, file_.track.themeLevel, file_.track.theme});
    redo_.clear();
}

void TrackSession::add(trackkit::Piece piece) {
    remember();
    file_.track.pieces.push_back(std::move(piece));
}

// The range check comes before remember(), so an ignored index adds no undo step and keeps the
// redo stack.
void TrackSession::replace(size_t index, trackkit::Piece piece) {
    if (index >= file_.track.pieces.size()) return;
    remember();
    file_.track.pieces[index] = std::move(piece);
}

void TrackSession::amend(size_t index, trackkit::Piece piece) {
    if (index >= file_.track.pieces.size()) return;
    // Normally the snapshot taken by the preceding edit covers this change too. With an empty undo
    // stack there is none, so one is taken here to keep the change undoable.
    if (undo_.empty()) remember();
    file_.track.pieces[index] = std::move(piece);
}

void TrackSession::insert(size_t index, trackkit::Piece piece) {
    remember();
    auto& p = file_.track.pieces;
    // An index past the end appends: with 3 pieces, index 9 becomes 3.
    p.insert(p.begin() + std::ptrdiff_t(std::min(index, p.size())), std::move(piece));
}

void TrackSession::remove(size_t index) {
    if (index >= file_.track.pieces.size()) return;
    remember();
    file_.track.pieces.erase(file_.track.pieces.begin() + std::ptrdiff_t(index));
}

void TrackSession::setTheme(int level, const trackkit::Theme& theme) {
    remember();
    file_.track.themeLevel = level;
    file_.track.theme = theme;
}

// The current state goes to the redo stack before the top snapshot replaces it; redo() mirrors
// this, so the two can be walked back and forth. The proof is not in the snapshots, so undoing
// back to the proven pieces makes proven() true again.
bool TrackSession::undo() {
    if (undo_.empty()) return false;
    redo_.push_back({file_.track.pieces, file_.track.themeLevel, file_.track.theme});
    file_.track.pieces = std::move(undo_.back().pieces);
    file_.track.themeLevel = undo_.back().themeLevel;
    file_.track.theme = undo_.back().theme;
    undo_.pop_back();
    return true;
}

bool TrackSession::redo() {
    if (redo_.empty()) return false;
    undo_.push_back({file_.track.pieces, file_.track.themeLevel, file_.track.theme});
    file_.track.pieces = std::move(redo_.back().pieces);
    file_.track.themeLevel = redo_.back().themeLevel;
    file_.track.theme = redo_.back().theme;
    redo_.pop_back();
    return true;
}

bool TrackSession::proven() const {
    return file_.proof.present && file_.proof.pieces == trackkit::piecesFingerprint(file_.track);
}

std::string TrackSession::prove(rw::Engine& engine, int car, RunFigures& out) {
    std::string replay;
    if (std::string e = proveTrack(engine, file_.track, car, out, recorder_, &replay); !e.empty()) return e;
    // A drive that ended in a fail, a reset or the time limit is not an error: the caller sees it
    // in the figures, and any earlier proof and replay stay as they were.
    if (!out.clean()) return {};
    trackkit::Proof& p = file_.proof;
    p = {};
    p.present = true;
    p.car = car;
    p.pieces = trackkit::piecesFingerprint(file_.track);
    p.time = out.time, p.distance = out.distance, p.airtime = out.airtime;
    p.jumps = out.jumps, p.resets = out.resets, p.fails = out.fails;
    // The replay stays empty without a recorder, and the proof then names no replay file.
    p.replay = replay.empty() ? "" : name_ + ".rwreplay";
    replay_ = std::move(replay);
    return {};
}

// Works on a copy, so the session keeps its outdated proof and can use it again after an undo.
std::string TrackSession::save() {
    trackkit::TrackFile f = file_;
    // A proof of other pieces is not saved: the track is then a draft.
    if (!proven()) f.proof = {};
    return store_.write(name_, f, proven() ? replay_ : std::string());
}

// The checks run from cheap to costly: the stored file, the replay's own track and car, its
// figures, and last a full playback. A track without a proof passes after the first.
std::string TrackSession::verify(rw::Engine& engine, const std::string& name, trackkit::TrackFile& out) {
    if (std::string e = store_.read(name, out); !e.empty()) return e;
    if (!out.proof.present) return {};
    // The proof is its replay: a clean finish on these very pieces with
    // the proof's figures, which played back reproduces itself.
    const std::string why = name + ": its proof does not hold: ";
    std::string bytes;
    if (std::string e = store_.readReplay(name, bytes); !e.empty()) return why + "its replay " + e;
    replays::Replay r;
    if (std::string e = replays::decode(bytes, r); !e.empty()) return why + "its replay is " + e;
    trackkit::TrackFile driven;
    if (r.track.empty() || !trackkit::readTrack(r.track, driven).empty() ||
        trackkit::piecesFingerprint(driven.track) != out.proof.pieces || r.car != out.proof.car)
        return why + "its replay is a run of another track or car";
    // Parsing without exceptions turns broken text into a discarded value, which is_object()
    // rejects. A missing count reads as -1 and so is not clean.
    const nlohmann::json run = nlohmann::json::parse(r.run, nullptr, false);
    const bool clean = r.finished && run.is_object() && run.value("fails", -1) == 0 && run.value("resets", -1) == 0;
    // The tolerances allow for rounding: 42.5004 s against 42.5 s passes, 42.502 s does not, and
    // distances may differ by up to 0.05 m.
    if (!clean || std::abs(r.runSeconds - out.proof.time) > 1e-3 ||
        std::abs(run.value("distance", -1.0) - out.proof.distance) > 0.05) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "its replay %s in %.2f s over %.0f m, the proof says %.2f s over %.0f m",
                      clean ? "finished" : "did not finish clean", r.runSeconds, run.value("distance", 0.0),
                      out.proof.time, out.proof.distance);
        return why + buf;
    }
    if (std::string e = replayTrackRun(engine, r); !e.empty()) return why + e;
    return {};
}

std::string TrackSession::drive(rw::Engine& engine, const std::string& name, int car) {
    trackkit::TrackFile f;
    if (std::string e = store_.read(name, f); !e.empty()) return e;
    if (!f.proof.present) return name + " is not proven yet";
    const std::string best = store_.bestPath(name);
    if (recorder_) {
        // No best run yet: the proof's run is the one to beat.
        replays::Replay r;
        std::string proof;
        // The proof's replay is copied over when the best run is missing or cannot be read. In
        // memory the path is empty and nothing is copied.
        if (!best.empty() && !replays::readReplay(best, r).empty() && store_.readReplay(name, proof).empty())
            rw::writeFileSafely(best, proof);
        recorder_->setTrackBest(best);
    }
    std::string err = openTrackDrive(engine, f.track, car, recorder_);
    if (err.empty()) err = startMission(engine);
    // The best path was set before the scene was opened, so a drive that did not start has to
    // clear it again.
    if (!err.empty() && recorder_) recorder_->setTrackBest("");
    return err;
}

// Reads into a local first, so a refused draft leaves the open track and its undo steps untouched.
// The proof is dropped, and the track takes the name it was stored under.
std::string TrackSession::loadDraft(const std::string& name) {
    trackkit::TrackFile f;
    if (std::string e = store_.readDraft(name, f); !e.empty()) return e;
    start(name);
    file_ = std::move(f);
    file_.track.name = name;
    file_.proof = {};
    return {};
}

std::string TrackSession::load(rw::Engine& engine, const std::string& name) {
    trackkit::TrackFile f;
    if (std::string e = verify(engine, name, f); !e.empty()) return e;
    start(name);
    file_ = std::move(f);
    file_.track.name = name;
    // Fetches the proof's bytes so that a later save() of unchanged pieces writes the replay along
    // with the proof.
    if (file_.proof.present) store_.readReplay(name, replay_);
    return {};
}

}  // namespace playertracks
