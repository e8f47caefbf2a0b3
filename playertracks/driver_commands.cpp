// The driver's track commands, so tests and tools can build tracks:
//   track list                 the stored tracks and whether each is proven, the refused files and why
//   track new NAME             starts an empty track
//   track add PIECE k=v ...    adds a piece (values: a number, true/false, "a,b" for a pair,
//                              "d:x,d:x" for hazard points, a word for a label); answers the kit's findings
//   track set N k=v ...        changes parameters of piece N
//   track remove N             removes piece N
//   track undo, track redo     the last change of the pieces or theme
//   track theme LEVEL          borrows the look of level LEVEL
//   track check                the kit's findings, the length, the jumps' figures
//   track prove [CAR]          the autopilot drives it with CAR (default: the garage's car); its run figures
//   track save                 writes tracks/NAME.json (with the proof when the pieces were proven)
//   track drive [CAR]          opens the saved, proven track's drive with the mission started and its
//                              best run (else the proof's) as the ghost, for `drive`, `keyboard on SEED`, ...
//   track load NAME            reads a stored track, checking it and playing its proof's replay
//   track pieces               the palette: each piece type and its parameters with their limits

#include "playertracks/driver_commands.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/engine.h"
#include "engine/preference_store.h"
#include "playertracks/track_session.h"
#include "progress/progress_keys.h"
#include "trackkit/track_file.h"

namespace playertracks {

namespace {

using trackkit::ArgValue;

// The whole word must be used up: "12abc" stops strtod at the "a" and is refused, while "1e3"
// passes as 1000. The empty word needs its own test, because strtod then leaves `end` on the
// terminator just as a full parse does. `key` serves only to label the error.
double number(const std::string& word, const std::string& key) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end != '\0') throw rw::DriverError(key + ": \"" + word + "\" is not a number");
    return v;
}

// The match is exact and case-sensitive, so "True" or "yes" throws instead of counting as false.
bool truth(const std::string& word, const std::string& key) {
    if (word == "true" || word == "1") return true;
    if (word == "false" || word == "0") return false;
    throw rw::DriverError(key + ": expected true or false");
}

// Empty fields are kept, so the result has at least one entry and a stray separator shows up. "1,"
// gives "1" and "", which passes a test for two parts and then fails in number() on the empty
// word.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The rule's kind picks both the grammar of the word and the one member of the value that is
// filled. Any failure throws, so the caller gets either a value that checkValue accepted or
// nothing to store.
ArgValue parseValue(const trackkit::ParamRule& p, const std::string& word) {
    using K = ArgValue::Kind;
    ArgValue v;
    v.kind = p.kind;
    switch (p.kind) {
        case K::Number: v.number = number(word, p.name); break;
        case K::Flag: v.flag = truth(word, p.name); break;
        case K::Text: v.text = word; break;
        case K::Pair: {
            auto parts = split(word, ',');
            if (parts.size() != 2) throw rw::DriverError(p.name + ": expected two numbers, a,b");
            v.pair = {number(parts[0], p.name), number(parts[1], p.name)};
            break;
        }
        case K::Flags: {
            auto parts = split(word, ',');
            if (parts.size() != 2) throw rw::DriverError(p.name + ": expected two flags, a,b");
            v.flags = {truth(parts[0], p.name), truth(parts[1], p.name)};
            break;
        }
        // A nested piece has no spelling as a single word, so this kind is refused here rather
        // than parsed.
        case K::Piece:
            throw rw::DriverError(p.name + ": a piece inside a piece is not set here");
        case K::Points:
            // Commas part the points and a colon parts the two numbers of a point: "10:2,30:-1"
            // becomes {10, 2} and {30, -1}. A point with one number or three throws, whatever came
            // before it.
            for (const std::string& pt : split(word, ',')) {
                auto xy = split(pt, ':');
                if (xy.size() != 2) throw rw::DriverError(p.name + ": expected points along:right, ...");
                v.points.push_back({number(xy[0], p.name), number(xy[1], p.name)});
            }
            break;
    }
    // Up to here only the spelling was tested. checkValue compares the value with the rule and
    // answers an empty string when it has no objection.
    if (std::string e = trackkit::checkValue(p, v); !e.empty()) throw rw::DriverError(e);
    return v;
}

// Changes `piece` word by word from args[from] on, and a bad word throws with the earlier ones
// already applied. Callers therefore pass a local piece and hand it to the session only
// afterwards. The piece's type must be one pieceRule knows, as the rule is used without a test.
void applyWords(trackkit::Piece& piece, const std::vector<std::string>& args, size_t from) {
    const trackkit::PieceRule* rule = trackkit::pieceRule(piece.type);
    for (size_t i = from; i < args.size(); ++i) {
        // The first equals sign divides the word, so a value may hold more of them: "label=a=b"
        // sets `label` to "a=b".
        const size_t eq = args[i].find('=');
        if (eq == std::string::npos) throw rw::DriverError("expected key=value, not \"" + args[i] + "\"");
        const std::string key = args[i].substr(0, eq);
        const trackkit::ParamRule* p = rule->param(key);
        if (!p) throw rw::DriverError(key + ": not a parameter of " + piece.type);
        piece.set(key, parseValue(*p, args[i].substr(eq + 1)));
    }
}

// Piece numbers count from zero: with three pieces 0 to 2 are accepted and "3" throws. An empty
// track refuses every number. A number too large for long is clamped by strtol to its limit, so
// the range test still catches it.
size_t index(const std::string& word, size_t count) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < 0 || size_t(v) >= count)
        throw rw::DriverError("no piece " + word + " (the track has " + std::to_string(count) + ")");
    return size_t(v);
}

// Keeps the layout's order, and a layout without findings gives an empty list rather than a
// missing entry.
std::vector<rw::DriverAnswer> findingsOf(const trackkit::Layout& lay) {
    std::vector<rw::DriverAnswer> out;
    for (const trackkit::Finding& f : lay.findings) {
        rw::DriverAnswer a;
        a.set("piece", f.piece).set("text", f.text);
        out.push_back(std::move(a));
    }
    return out;
}

rw::DriverAnswer figuresOf(const RunFigures& r) {
    rw::DriverAnswer a;
    a.set("finished", r.finished)
        .set("time", r.time)
        .set("distance", r.distance)
        .set("airtime", r.airtime)
        .set("jumps", r.jumps)
        .set("resets", r.resets)
        .set("fails", r.fails);
    return a;
}

// Holds no track of its own: everything that lasts from one command to the next is in the shared
// session. Session and kit calls report a problem as a non-empty string, and this class turns each
// such string into a DriverError.
class Commands {
public:
    explicit Commands(std::shared_ptr<TrackSession> s) : s_(std::move(s)) {}

    // args[0] is the word after `track`. The order of the tests matters: list, pieces, new and
    // load come before the check for an open track, and the branches after it may use s_->track()
    // freely.
    rw::DriverAnswer run(rw::Engine& engine, const std::vector<std::string>& args) {
        if (args.empty()) throw rw::DriverError("usage: track list|new|add|set|remove|undo|redo|theme|check|prove|save|load|pieces");
        const std::string& op = args[0];
        if (op == "list") return list(engine);
        if (op == "pieces") return palette();
        if (op == "new") {
            if (args.size() != 2) throw rw::DriverError("usage: track new NAME");
            // The name is judged before start() is called, so a refused name leaves the session's
            // current track as it was.
            if (std::string e = trackkit::trackNameProblem(args[1]); !e.empty()) throw rw::DriverError(e);
            s_->start(args[1]);
            return summary(engine);
        }
        if (op == "load") {
            if (args.size() != 2) throw rw::DriverError("usage: track load NAME");
            if (std::string e = s_->load(engine, args[1]); !e.empty()) throw rw::DriverError(e);
            return summary(engine);
        }
        // With no track open, any word not handled above ends here, a misspelt one included.
        if (!s_->open()) throw rw::DriverError("no track: start one with track new NAME");
        if (op == "add") {
            if (args.size() < 2) throw rw::DriverError("usage: track add PIECE key=value ...");
            trackkit::Piece piece = trackkit::defaultPiece(args[1]);
            // defaultPiece marks an unknown type by an empty `type`. This must be caught before
            // applyWords, which looks up its rule by that type.
            if (piece.type.empty()) throw rw::DriverError("unknown piece type \"" + args[1] + "\"");
            // The new piece is not in the list yet, so a track already holding kMaxPieces is full
            // and the test is for "at least", not "more than".
            if (s_->track().pieces.size() >= size_t(trackkit::kMaxPieces))
                throw rw::DriverError("a track has at most " + std::to_string(trackkit::kMaxPieces) + " pieces");
            applyWords(piece, args, 2);
            s_->add(std::move(piece));
            return summary(engine);
        }
        if (op == "set") {
            if (args.size() < 3) throw rw::DriverError("usage: track set N key=value ...");
            // Works on a copy of the piece: parameters not named keep their values, and if the
            // third word of three is bad the track keeps none of the first two. However many words
            // there are, the session sees one replace.
            trackkit::Piece piece = s_->track().pieces[index(args[1], s_->track().pieces.size())];
            applyWords(piece, args, 2);
            s_->replace(index(args[1], s_->track().pieces.size()), std::move(piece));
            return summary(engine);
        }
        if (op == "remove") {
            if (args.size() != 2) throw rw::DriverError("usage: track remove N");
            s_->remove(index(args[1], s_->track().pieces.size()));
            return summary(engine);
        }
        if (op == "undo" || op == "redo") {
            if (args.size() != 1) throw rw::DriverError("usage: track " + op);
            if (!(op == "undo" ? s_->undo() : s_->redo())) throw rw::DriverError("nothing to " + op);
            return summary(engine);
        }
        if (op == "theme") {
            if (args.size() != 2) throw rw::DriverError("usage: track theme LEVEL");
            const int level = int(number(args[1], "LEVEL"));
            // Writing the number back and comparing it with the word admits only the plain
            // spelling. "2.7" is cut to 2 and "07" becomes 7, and neither matches what was typed,
            // so both are refused instead of quietly choosing a level.
            if (level < 0 || level >= progress::kLevelCount || std::to_string(level) != args[1])
                throw rw::DriverError("no level " + args[1]);
            trackkit::Theme theme;
            // The theme is read into a local first, so a level file that fails to read leaves the
            // track's look alone.
            if (std::string e = levelTheme(engine, level, theme); !e.empty()) throw rw::DriverError(e);
            s_->setTheme(level, theme);
            return summary(engine);
        }
        if (op == "check") {
            if (args.size() != 1) throw rw::DriverError("usage: track check");
            return check(engine);
        }
        if (op == "prove") {
            if (args.size() > 2) throw rw::DriverError("usage: track prove [CAR]");
            int car = engine.prefs().getInt(progress::kMNum);
            if (args.size() == 2) {
                car = int(number(args[1], "CAR"));
                // The same write-back test as for a theme's level: "1.0" or "01" is no car, only
                // "1" is.
                if (car < 0 || car >= progress::kCarCount || std::to_string(car) != args[1])
                    throw rw::DriverError("no car " + args[1]);
            }
            RunFigures r;
            if (std::string e = s_->prove(engine, car, r); !e.empty()) throw rw::DriverError(e);
            // The figures describe this run, while `proven` is asked of the session after prove()
            // has returned and so shows the state it left.
            rw::DriverAnswer a = figuresOf(r);
            a.set("car", car).set("proven", s_->proven());
            return a;
        }
        if (op == "drive") {
            if (args.size() > 2) throw rw::DriverError("usage: track drive [CAR]");
            int car = engine.prefs().getInt(progress::kMNum);
            if (args.size() == 2) {
                car = int(number(args[1], "CAR"));
                if (car < 0 || car >= progress::kCarCount || std::to_string(car) != args[1])
                    throw rw::DriverError("no car " + args[1]);
            }
            if (std::string e = s_->drive(engine, s_->name(), car); !e.empty()) throw rw::DriverError(e);
            rw::DriverAnswer a;
            a.set("name", s_->name()).set("car", car);
            return a;
        }
        if (op == "save") {
            if (args.size() != 1) throw rw::DriverError("usage: track save");
            // Saving comes first, so the answer with the file's path is given only when save()
            // reported no problem.
            if (std::string e = s_->save(); !e.empty()) throw rw::DriverError(e);
            rw::DriverAnswer a;
            a.set("name", s_->name()).set("proven", s_->proven()).set("file", s_->store().rawPath(s_->name()));
            return a;
        }
        throw rw::DriverError("unknown track command \"" + op + "\"");
    }

private:
    // Reads the whole level file as a track and keeps only its theme. `out` is written on success
    // alone; on failure the returned message starts with the path, so the user sees which file was
    // meant.
    static std::string levelTheme(rw::Engine& engine, int level, trackkit::Theme& out) {
        char file[32];
        // The number is padded to two digits: level 3 reads level_03.json and level 12 reads
        // level_12.json.
        std::snprintf(file, sizeof file, "level_%02d.json", level);
        const auto path = std::filesystem::path(engine.options().assetsDir) / "levels" / file;
        std::ifstream f(path, std::ios::binary);
        std::stringstream text;
        text << f.rdbuf();
        trackkit::TrackFile tf;
        if (std::string e = trackkit::readTrack(text.str(), tf, true); !e.empty()) return path.string() + ": " + e;
        out = tf.track.theme;
        return {};
    }

    // The common answer of new, load and the editing commands. It lays the track out afresh on
    // each call, so the findings belong to the pieces as they stand after the change. Findings do
    // not undo an edit: a track that fails the rules stays in the session with `passes` false.
    rw::DriverAnswer summary(rw::Engine& engine) {
        trackkit::LayoutOptions opt = sceneOptions(engine);
        opt.emit = false;
        const trackkit::Layout lay = trackkit::layOut(s_->track(), opt);
        rw::DriverAnswer a;
        a.set("name", s_->name())
            .set("pieces", int(s_->track().pieces.size()))
            .set("theme", s_->track().themeLevel)
            .set("proven", s_->proven())
            .set("passes", lay.ok())
            .set("findings", findingsOf(lay));
        return a;
    }

    // Lays out the same way as summary() but reports the measurements too, and leaves the
    // session's track unchanged. A track without jumps answers an empty `jumps` list.
    rw::DriverAnswer check(rw::Engine& engine) {
        trackkit::LayoutOptions opt = sceneOptions(engine);
        opt.emit = false;
        const trackkit::Layout lay = trackkit::layOut(s_->track(), opt);
        std::vector<rw::DriverAnswer> jumps;
        for (const trackkit::JumpFigures& j : lay.jumps) {
            rw::DriverAnswer e;
            e.set("piece", j.piece).set("label", j.label).set("air", j.air).set("range", j.range)
                .set("slowLanding", j.loLand).set("fastLanding", j.hiLand).set("span", j.span);
            jumps.push_back(std::move(e));
        }
        rw::DriverAnswer a;
        a.set("passes", lay.ok())
            .set("findings", findingsOf(lay))
            .set("length", lay.length)
            .set("estimate", lay.estimate)
            .set("resets", int(lay.resets.size()))
            .set("jumps", std::move(jumps));
        return a;
    }

    // Verifies every stored track again on each call, so its cost grows with the store. One bad
    // file does not stop the listing: its error goes to `refused` and the loop moves on to the
    // next name.
    rw::DriverAnswer list(rw::Engine& engine) {
        std::vector<rw::DriverAnswer> tracks, refused;
        for (const std::string& name : s_->store().names()) {
            trackkit::TrackFile f;
            std::string err = s_->verify(engine, name, f);
            rw::DriverAnswer e;
            e.set("name", name);
            if (!err.empty()) {
                e.set("error", err);
                refused.push_back(std::move(e));
                continue;
            }
            e.set("proven", f.proof.present).set("pieces", int(f.track.pieces.size()));
            // The time is set only with a proof, so a reader must expect the key to be absent for
            // an unproven track.
            if (f.proof.present) e.set("time", f.proof.time);
            tracks.push_back(std::move(e));
        }
        rw::DriverAnswer a;
        a.set("tracks", std::move(tracks)).set("refused", std::move(refused));
        return a;
    }

    // Needs neither a session nor an engine, since it reads only the kit's rule table. Types
    // marked levelOnly are left out of the answer.
    static rw::DriverAnswer palette() {
        std::vector<rw::DriverAnswer> types;
        for (const trackkit::PieceRule& s : trackkit::pieceRules()) {
            if (s.levelOnly) continue;
            std::vector<rw::DriverAnswer> params;
            for (const trackkit::ParamRule& p : s.params) {
                rw::DriverAnswer e;
                // The default is sent as a list with one entry for each number in p.value, so a
                // reader should not expect a bare number.
                rw::ValueList def;
                for (double v : p.value) def.push_back(v);
                e.set("name", p.name).set("default", def).set("min", p.lo).set("max", p.hi).set("about", p.about);
                params.push_back(std::move(e));
            }
            rw::DriverAnswer t;
            t.set("type", s.type).set("about", s.about).set("params", std::move(params));
            types.push_back(std::move(t));
        }
        rw::DriverAnswer a;
        a.set("pieces", std::move(types));
        return a;
    }

    std::shared_ptr<TrackSession> s_;
};

}  // namespace

// The lambda shares ownership of the Commands object, which in turn holds the session. Both
// therefore live as long as any copy of the returned table, even after the caller drops its own
// pointer.
rw::DriverCommands trackDriverCommands(std::shared_ptr<TrackSession> session) {
    auto commands = std::make_shared<Commands>(std::move(session));
    return {{"track", [commands](rw::Engine& e, const std::vector<std::string>& args) { return commands->run(e, args); }}};
}

}  // namespace playertracks
