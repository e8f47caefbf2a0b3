// layOut: the pieces in order, then the checks, then the scene objects.
// A piece whose values break its limits, or that cannot be built as asked
// (a jump whose slowest car falls short), is reported on that piece and
// ends the layout there: what follows it has nowhere to start from. The
// checks of the whole track run on what was laid and report every finding.

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/translations.h"
#include "trackkit/kit_geometry.h"
#include "trackkit/kit_state.h"

namespace trackkit {

using namespace geo;
using rw::marked;

namespace {

constexpr double kLowest = -200.0;  // the driving scene's boundary lies below this

// Road a reset point may sit on: full width, railed, gentle.
bool plain(const Chord& s) {
    // Only the width may equal its limit: a pitch of exactly 10 or a length of exactly 6 fails.
    // Reset pieces and the start's reset point both pass through here.
    return (s.kind == "road" || s.kind == "slope" || s.kind == "curve" || s.kind == "funnel") &&
           std::abs(pitch(s)) < 10 &&
           std::abs(s.bank) < 4.5 && s.width >= kRoadWidth && s.rails[0] && s.rails[1] && length(s) > 6;
}

// Reads a piece's arguments by name, with the rule's defaults behind them. The fallback in num,
// flag, pair and points dereferences the rule's entry unchecked, so ask only for names that the
// piece gives or the rule declares; layPiece, for example, reads rise for a curve but not for a
// wall.
struct Args {
    const Piece& piece;
    const PieceRule& rule;
    const ArgValue* get(const char* name) const {
        if (const ArgValue* v = piece.find(name)) return v;
        return nullptr;
    }
    double num(const char* name) const {
        if (const ArgValue* v = get(name)) return v->number;
        return rule.param(name)->value.at(0);
    }
    bool has(const char* name) const { return get(name) != nullptr; }
    bool flag(const char* name) const {
        if (const ArgValue* v = get(name)) return v->flag;
        return rule.param(name)->value.at(0) != 0;
    }
    std::array<double, 2> pair(const char* name) const {
        if (const ArgValue* v = get(name)) return v->pair;
        const auto& d = rule.param(name)->value;
        return {d.at(0), d.at(1)};
    }
    std::array<bool, 2> rails() const {
        if (const ArgValue* v = get("rails")) return v->flags;
        return {true, true};
    }
    // The rule keeps default points as one flat list, read two numbers at a time: {10, -1, 20, 1}
    // gives (10, -1) and (20, 1). An odd number left at the end is dropped.
    std::vector<std::array<double, 2>> points() const {
        if (const ArgValue* v = get("at")) return v->points;
        std::vector<std::array<double, 2>> out;
        const auto& d = rule.param("at")->value;
        for (size_t i = 0; i + 1 < d.size(); i += 2) out.push_back({d[i], d[i + 1]});
        return out;
    }
    std::string label() const {
        if (const ArgValue* v = get("label"); v && !v->text.empty()) return v->text;
        return rule.type;
    }
};

// Turns one piece into calls on the kit, choosing by the rule's type. A request that cannot be met
// leaves as a KitError, which layOut turns into a finding. A type without a branch here lays
// nothing and reports nothing.
void layPiece(Kit& kit, const Piece& piece, const PieceRule& rule) {
    const Args a{piece, rule};
    const std::string& t = rule.type;
    if (t == "straight") {
        kit.straight(a.num("length"), a.rails());
    } else if (t == "curve" || t == "wall") {
        // A wall's steep bank comes in a few degrees a chord, so its seams
        // are no step for a wheel.
        kit.curve(a.num("radius"), a.num("angle"), a.num("bank"), t == "curve" ? a.num("rise") : 0.0,
                  t == "curve" ? a.rails() : std::array<bool, 2>{true, true}, nullptr, t == "wall" ? 4.0 : 0.0);
    } else if (t == "slope") {
        kit.slope(a.num("length"), a.num("rise"), a.rails());
    } else if (t == "jump" || t == "step_down" || t == "table") {
        const auto [lo, hi] = a.pair("speed");
        // has looks only at what the piece itself gives, so a default for aim in the rule plays no
        // part: without one, speeds of 20 to 30 aim at 25.
        const double aim = a.has("aim") ? a.num("aim") : (lo + hi) / 2;
        if (t == "table")
            kit.table(a.num("kick_length"), a.num("kick_angle"), a.num("top"), lo, hi, aim, a.num("air"),
                      a.flag("stunt"), a.label());
        else if (t == "jump")
            kit.jump(a.num("kick_length"), a.num("kick_angle"), a.num("span"), a.num("drop"), lo, hi, aim,
                     a.num("air"), a.flag("stunt"), a.flag("nitro"), a.flag("heavy"), a.num("brake"), a.label());
        else
            kit.jump(0, 0, 0, a.num("drop"), lo, hi, aim, a.num("air"), a.flag("stunt"), false, false, a.num("brake"),
                     a.label());
    } else if (t == "bridge") {
        kit.bridge(a.num("length"), a.num("width"), a.num("speed"), a.label());
    } else if (t == "spikes" || t == "sliders" || t == "hammers") {
        const double len = a.num("length");
        // Checked before kit.hazards is called, so a misplaced hazard adds nothing to the kit.
        // Both ends belong to the piece: with a length of 40, 0 and 40 pass and 41 throws.
        for (const auto& p : a.points())
            if (p[0] < 0 || p[0] > len)
                throw KitError(Message{"at", marked("a hazard stands off the piece ({} to the length)"), {"0"}});
        // The speed is passed on as a pointer, null when the piece gives none, which keeps "no
        // speed" apart from a speed of 0.
        double cap = a.has("speed") ? a.num("speed") : 0;
        kit.hazards(t, len, a.points(), a.num("lane"), t == "spikes" ? a.num("width") : 0,
                    t == "spikes" ? 0 : a.num("period"), a.has("speed") ? &cap : nullptr, a.label());
    } else if (t == "boost") {
        kit.boost(a.num("length"), a.num("at"));
    } else if (t == "nitro_run") {
        kit.nitroRun(a.num("length"), a.num("speed"));
    } else if (t == "reset") {
        // The point goes 3 m back from the end of the laid road: with 50 m laid it lands at 47.
        // The test d < 3 therefore refuses it until at least 6 m are laid.
        const double d = kit.dist - 3;
        const Chord* c = kit.chordAt(d);
        if (d < 3 || !c || !plain(*c))
            throw KitError(marked("a reset point must follow plain road: railed, full width, gentle"));
        kit.resetPoint(d);
    } else if (t == "finish") {
        kit.finishHere();
    } else if (t == "split") {
        const ArgValue* side = a.get("side");
        // Checked first because the sign below is -1 for left and 1 for everything else, so a
        // misspelt side would quietly go right. No side at all also means right.
        if (side && side->text != "left" && side->text != "right")
            throw KitError(Message{"side", marked("left or right"), {}});
        const ArgValue* jump = a.get("jump");
        // The inner piece is laid by the jump's rule whatever type it names. The callback holds it
        // by reference, so it may be called only until kit.split returns.
        const Piece inner = jump && !jump->piece.empty() ? jump->piece[0] : defaultPiece("jump");
        kit.split(side && side->text == "left" ? -1 : 1, a.num("offset"), a.num("length"),
                  [&] { layPiece(kit, inner, *pieceRule("jump")); });
    }
}

}  // namespace

// Everything works on one Kit: the loop fills it, the end and the start's reset point add to it,
// the checks append findings, and the result is taken from it last. A finding carries the index of
// the piece at fault, or -1 for the track as a whole.
Layout layOut(const Track& track, const LayoutOptions& options) {
    Kit kit(track, options);
    bool stopped = false;
    // Too many pieces is a finding but no stop: the loop below still lays the first kMaxPieces.
    if (track.pieces.size() > size_t(kMaxPieces))
        kit.find(-1, marked("more than {} pieces"), {std::to_string(kMaxPieces)});
    for (size_t k = 0; k < track.pieces.size() && k < size_t(kMaxPieces) && !stopped; ++k) {
        kit.piece = int(k);
        const Piece& p = track.pieces[k];
        const PieceRule* rule = pieceRule(p.type);
        if (!rule) {
            kit.find(int(k), marked("unknown piece type \"{}\""), {p.type});
            break;
        }
        if (kit.finished) {
            kit.find(int(k), marked("nothing may follow the finish"));
            break;
        }
        if (rule->levelOnly && !options.solveEnd) {
            // A fork's open inner edges need the fail ground only a level has.
            kit.find(int(k), Message{p.type, marked("laid only in the levels"), {}});
            break;
        }
        Message bad;
        for (const auto& [name, value] : p.args) {
            const ParamRule* ps = rule->param(name);
            bad = ps ? valueProblem(*ps, value) : Message{name, marked("not a parameter of {}"), {p.type}};
            if (!bad.empty()) break;
        }
        if (!bad.empty()) {
            kit.find(int(k), bad);
            break;
        }
        try {
            layPiece(kit, p, *rule);
        } catch (const KitError& e) {
            // The piece's type goes in front of the subject: "at" thrown for spikes becomes
            // "spikes: at", and an error without a subject gets "spikes" alone.
            Message m = e.message;
            m.subject = p.type + (m.subject.empty() ? "" : ": " + m.subject);
            kit.find(int(k), std::move(m));
            stopped = true;
        }
    }
    if (options.solveEnd && !stopped && !kit.finished) {
        // One past the last index, so the solved end does not pass for one of the track's own
        // pieces.
        kit.piece = int(track.pieces.size());
        try {
            kit.finishAt(options.end, options.endYaw, options.endRadius);
        } catch (const KitError& e) {
            Message m = e.message;
            m.subject = std::string(marked("the end")) + (m.subject.empty() ? "" : ": " + m.subject);
            kit.find(-1, std::move(m));
            stopped = true;
        }
    }
    kit.piece = -1;
    // Reported only when nothing else was found, since a layout that broke off early lacks its
    // finish for that very reason.
    if (!kit.finished && kit.findings.empty()) kit.find(-1, marked("no finish: the track must end in one"));
    // The first reset point, where a run that fails early starts again.
    if (const Chord* c = kit.chordAt(30.0); c && plain(*c) && kit.dist > 40) {
        kit.piece = c->piece;
        kit.resetPoint(30.0);
        // This point is added last but lies near the start, so the list has to be put back in
        // order.
        std::sort(kit.resets.begin(), kit.resets.end());
    } else if (kit.findings.empty()) {
        kit.find(0, marked("the first {} m must be plain road, for the start's reset point"), {"40"});
    }
    for (const Chord& c : kit.chords)
        if (std::min(c.a.y, c.b.y) < kLowest) {
            // The text repeats kLowest by hand, so the two must change together. The loop ends at
            // the first low chord, which keeps this to one finding.
            kit.find(c.piece, marked("the road goes below {} m"), {"-200"});
            break;
        }
    if (kit.dist > 10.0) {
        const double d = 10.0;
        try {
            kit.zone("DownForce", &d);
        } catch (const KitError&) {
        }
    }
    // After a piece that could not be laid the speeds say nothing new.
    if (!kit.line.empty()) {
        // Cutting the list back to this size drops just what speedProfile added and keeps the
        // earlier findings.
        const size_t before = kit.findings.size();
        speedProfile(kit);
        if (stopped) kit.findings.resize(before);
    }
    checkEdges(kit);
    checkResets(kit);
    checkCrossings(kit);
    checkLandings(kit);
    landmarks(kit);

    Layout out;
    // The findings are moved out while the other lists are copied, because emitScene still takes
    // the kit below. After the move kit.findings has no dependable content, so nothing further
    // down may read it.
    out.findings = std::move(kit.findings);
    out.chords = kit.chords;
    out.jumps = kit.jumps;
    out.spots = kit.spots;
    out.resets = kit.resets;
    for (const LinePoint& w : kit.line) {
        out.line.push_back(w.p);
        out.lineSpeed.push_back(w.speed);
    }
    out.finished = kit.finished;
    out.finish = kit.end;
    out.finishYaw = kit.endHeading + 90.0;
    out.length = kit.finished ? kit.endD : kit.dist;
    out.estimate = kit.estimate;
    if (options.emit) out.sceneJson = emitScene(kit);
    return out;
}

}  // namespace trackkit
