/*
 * Stores tracks and their replays under a name, either as files in a folder or, when the data
 * folder is empty, in a map keyed by the same file names. Reading is layered: readDraft() checks
 * the name and parses the text, and read() adds the kit's verdict and the match between proof and
 * pieces. Errors come back as text, with an empty string for success.
 */
#include "playertracks/track_store.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/safe_file.h"
#include "replays/replay_file.h"
#include "trackkit/track_kit.h"

namespace playertracks {

namespace fs = std::filesystem;

namespace {

// The size is checked before anything is loaded, so an oversized file costs no memory. On an error
// `out` keeps its old value; an empty file succeeds with empty text.
std::string slurp(const fs::path& p, size_t limit, std::string& out) {
    std::error_code ec;
    const auto size = fs::file_size(p, ec);
    if (ec) return "cannot be read";
    if (size > limit) return "larger than " + std::to_string(limit / 1024) + " KB";
    std::ifstream f(p, std::ios::binary);
    if (!f) return "cannot be read";
    std::stringstream s;
    s << f.rdbuf();
    out = s.str();
    return {};
}

}  // namespace

TrackStore::TrackStore(std::string dataDir) : dataDir_(std::move(dataDir)) {}

std::string TrackStore::folder() const { return dataDir_.empty() ? "" : (fs::path(dataDir_) / "tracks").string(); }

std::string TrackStore::rawPath(const std::string& name) const {
    return folder().empty() ? "" : (fs::path(folder()) / (name + ".json")).string();
}

std::string TrackStore::bestPath(const std::string& name) const {
    return folder().empty() ? "" : (fs::path(folder()) / (name + "-best.rwreplay")).string();
}

// Names come without their ending: "hill.json" gives "hill", and a bare ".json" is skipped by the
// length test. On disk, files whose names break the track name rule are left out, and a folder
// that does not exist yet gives an empty list.
std::vector<std::string> TrackStore::names() const {
    std::vector<std::string> out;
    if (dataDir_.empty()) {
        for (const auto& [k, v] : memory_)
            if (k.size() > 5 && k.ends_with(".json")) out.push_back(k.substr(0, k.size() - 5));
        return out;
    }
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder(), ec)) {
        const std::string f = e.path().filename().string();
        if (f.size() > 5 && f.ends_with(".json") && trackkit::trackNameProblem(f.substr(0, f.size() - 5)).empty())
            out.push_back(f.substr(0, f.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Uses the kit's default options rather than the scene's, so no engine is needed. A finding with a
// negative piece number belongs to no single piece and is reported by its text alone.
std::string kitVerdict(const trackkit::Track& track) {
    trackkit::LayoutOptions opt;
    opt.emit = false;
    const trackkit::Layout lay = trackkit::layOut(track, opt);
    if (lay.ok()) return {};
    const trackkit::Finding& f = lay.findings.front();
    return (f.piece >= 0 ? "piece " + std::to_string(f.piece) + ": " : "") + f.text;
}

// `out` is already filled when the later checks refuse the track, so callers must go by the
// returned text.
std::string TrackStore::read(const std::string& name, trackkit::TrackFile& out) const {
    if (std::string e = readDraft(name, out); !e.empty()) return e;
    if (std::string e = kitVerdict(out.track); !e.empty()) return name + ": the kit refuses it: " + e;
    if (out.proof.present && out.proof.pieces != trackkit::piecesFingerprint(out.track))
        return name + ": its proof was driven on other pieces";
    return {};
}

// The name is checked before it becomes part of a path. A proof in the file is left in `out`,
// because read() still has to compare it; a caller that wants a plain draft clears it.
std::string TrackStore::readDraft(const std::string& name, trackkit::TrackFile& out) const {
    if (std::string e = trackkit::trackNameProblem(name); !e.empty()) return e;
    std::string text;
    if (dataDir_.empty()) {
        auto it = memory_.find(name + ".json");
        if (it == memory_.end()) return "no track " + name;
        text = it->second;
    } else {
        if (!fs::exists(rawPath(name))) return "no track " + name;
        if (std::string e = slurp(rawPath(name), trackkit::kMaxTrackBytes, text); !e.empty()) return name + ": " + e;
    }
    if (std::string e = trackkit::readTrack(text, out); !e.empty()) return name + ": " + e;
    return {};
}

// Does not check the name itself; the session calls it after read() has accepted that name. The
// limit on disk is 64 * 1024 * 1024 bytes.
std::string TrackStore::readReplay(const std::string& name, std::string& bytes) const {
    if (dataDir_.empty()) {
        auto it = memory_.find(name + ".rwreplay");
        if (it == memory_.end()) return "no proof replay";
        bytes = it->second;
        return {};
    }
    return slurp(fs::path(folder()) / (name + ".rwreplay"), size_t(64) << 20, bytes);
}

std::string TrackStore::write(const std::string& name, const trackkit::TrackFile& file, const std::string& replay) {
    if (std::string e = trackkit::trackNameProblem(name); !e.empty()) return e;
    const std::string text = trackkit::writeTrack(file);
    if (dataDir_.empty()) {
        memory_[name + ".json"] = text;
        if (!replay.empty()) memory_[name + ".rwreplay"] = replay;
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder(), ec);
    if (ec) return "cannot make " + folder() + ": " + ec.message();
    // The replay goes first, so if it cannot be written the stored track text stays as it was. An
    // empty replay leaves an earlier replay file in place.
    if (!replay.empty())
        if (std::string e = rw::writeFileSafely((fs::path(folder()) / (name + ".rwreplay")).string(), replay);
            !e.empty())
            return e;
    return rw::writeFileSafely(rawPath(name), text);
}

}  // namespace playertracks
