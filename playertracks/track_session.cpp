#include "playertracks/track_session.h"

#include <cmath>

namespace playertracks {

TrackSession::TrackSession(std::string dataDir, replays::RunRecorder* recorder)
    : store_(std::move(dataDir)), recorder_(recorder) {}

void TrackSession::start(const std::string& name) {
    open_ = true;
    name_ = name;
    file_ = {};
    file_.track.name = name;
    replay_.clear();
    undo_.clear();
    redo_.clear();
}

void TrackSession::remember() {
    undo_.push_back({file_.track.pieces, file_.track.themeLevel, file_.track.theme});
    redo_.clear();
}

void TrackSession::add(trackkit::Piece piece) {
    remember();
    file_.track.pieces.push_back(std::move(piece));
}

void TrackSession::replace(size_t index, trackkit::Piece piece) {
    if (index >= file_.track.pieces.size()) return;
    remember();
    file_.track.pieces[index] = std::move(piece);
}

void TrackSession::amend(size_t index, trackkit::Piece piece) {
    if (index >= file_.track.pieces.size()) return;
    if (undo_.empty()) remember();
    file_.track.pieces[index] = std::move(piece);
}

void TrackSession::insert(size_t index, trackkit::Piece piece) {
    remember();
    auto& p = file_.track.pieces;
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
    if (!out.clean()) return {};
    trackkit::Proof& p = file_.proof;
    p = {};
    p.present = true;
    p.car = car;
    p.pieces = trackkit::piecesFingerprint(file_.track);
    p.time = out.time, p.distance = out.distance, p.airtime = out.airtime;
    p.jumps = out.jumps, p.resets = out.resets, p.fails = out.fails;
    p.replay = replay.empty() ? "" : name_ + ".rwreplay";
    replay_ = std::move(replay);
    return {};
}

std::string TrackSession::save() {
    trackkit::TrackFile f = file_;
    // A proof of other pieces is not saved: the track is then a draft.
    if (!proven()) f.proof = {};
    return store_.write(name_, f, proven() ? replay_ : std::string());
}

std::string TrackSession::verify(rw::Engine& engine, const std::string& name, trackkit::TrackFile& out) {
    if (std::string e = store_.read(name, out); !e.empty()) return e;
    if (!out.proof.present) return {};
    RunFigures again;
    if (std::string e = proveTrack(engine, out.track, out.proof.car, again); !e.empty())
        return name + ": its proof could not be driven again: " + e;
    // The drive is deterministic, so the figures must come out the same.
    const bool same = again.clean() && std::abs(again.time - out.proof.time) < 1e-3 &&
                      std::abs(again.distance - out.proof.distance) < 0.05 && again.jumps == out.proof.jumps;
    if (!same) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "driven again it %s in %.2f s over %.0f m, the proof says %.2f s over %.0f m",
                      again.clean() ? "finished" : "did not finish clean", again.time, again.distance, out.proof.time,
                      out.proof.distance);
        return name + ": its proof does not hold: " + buf;
    }
    return {};
}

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
    if (file_.proof.present) store_.readReplay(name, replay_);
    return {};
}

}  // namespace playertracks
