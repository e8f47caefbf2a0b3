// The palette: every piece type with its parameters, defaults and limits.
// The limits are what a designer may ask for; every value of the fifteen
// level files lies inside them (a test lays them all out).

#include <cmath>
#include <cstdio>

#include "engine/translations.h"
#include "trackkit/track_kit.h"

namespace trackkit {

namespace {

using K = ArgValue::Kind;
using rw::marked;

// The limits are inclusive, and valueProblem holds values to them; the default should lie inside,
// as defaultPiece copies it unchecked.
ParamRule num(const char* name, double def, double lo, double hi, const char* about) {
    return {name, K::Number, {def}, lo, hi, false, about};
}
// With no default and optional set, defaultPiece leaves the argument out, and Piece::find then
// returns null for it until someone sets it.
ParamRule optNum(const char* name, double lo, double hi, const char* about) {
    return {name, K::Number, {}, lo, hi, true, about};
}
// Defaults are kept as a list of numbers whatever the kind, so a flag is stored as 1 or 0 and read
// back by comparing with 0.
ParamRule flag(const char* name, bool def, const char* about) {
    return {name, K::Flag, {def ? 1.0 : 0.0}, 0, 1, false, about};
}
// One range serves both numbers, and b must not be below a, or the default would fail
// valueProblem.
ParamRule pair(const char* name, double a, double b, double lo, double hi, const char* about) {
    return {name, K::Pair, {a, b}, lo, hi, false, about};
}
ParamRule rails() { return {marked("rails"), K::Flags, {1, 1}, 0, 1, false, "a rail on the left and on the right"}; }
// The two zeros are no limits: a text is held to its length and characters in valueProblem, which
// does not read lo and hi for it.
ParamRule label(const char* about = "the name the checks use") { return {"label", K::Text, {}, 0, 0, true, about}; }
// The default is a flat list, two numbers to a point: {40, -3.5, 80, -3.5} becomes points at 40 m
// and 80 m, both 3.5 m to the left. The range of -400 to 400 applies to both coordinates.
ParamRule points(std::vector<double> def) {
    return {marked("at"),
            K::Points,
            std::move(def),
            -400,
            400,
            false,
            "where the hazards stand: metres along the piece and metres to the right"};
}

// Only the type's name is kept here and looked up when needed, so building the table does not call
// pieceRule while the table is still being made.
ParamRule inner(const char* name, const char* type, const char* about) {
    ParamRule p{name, K::Piece, {}, 0, 0, false, about};
    p.pieceType = type;
    return p;
}
// Not optional, so a default piece states its brake as 0 instead of lacking it.
ParamRule brake() {
    return num(marked("brake"), 0, 0, 600, "metres of braking bars before it, 0 for none (else at least 20)");
}
ParamRule text(const char* name, const char* about) { return {name, K::Text, {}, 0, 0, true, about}; }

// The order of the parameters in a row is the order in which defaultPiece writes the arguments.
// Type names must differ, as pieceRule returns the first match.
std::vector<PieceRule> makeRules() {
    return {
        {marked("straight"), marked("a straight road"), false, {num(marked("length"), 60, 5, 1000, "metres"), rails()}},
        {marked("curve"),
         marked("a bend, banked into it in its middle"),
         false,
         {num(marked("radius"), 60, 20, 400, "metres"),
          num(marked("angle"), 90, -180, 180, "degrees, positive turns right"),
          num(marked("bank"), 0, 0, 20, "degrees the outer edge rises"), num(marked("rise"), 0, -40, 40, "metres"),
          rails()}},
        {marked("wall"),
         marked("a steeply banked wall ride round a bend"),
         false,
         {num(marked("radius"), 40, 20, 200, "metres"),
          num(marked("angle"), 90, -180, 180, "degrees, positive turns right"),
          num(marked("bank"), 30, 20, 40, "degrees the outer edge rises")}},
        {marked("slope"),
         marked("a climb or descent, level at both ends"),
         false,
         {num(marked("length"), 200, 40, 1000, "metres"), num(marked("rise"), 20, -150, 150, "metres"), rails()}},
        {marked("jump"),
         marked("a kicker and a gap over a fail pit, the landing sized for the stated speeds"),
         true,
         {num(marked("kick_length"), 18, 4, 40, "metres of kicker"),
          num(marked("kick_angle"), 12, 0, 25, "degrees at the lip"), num(marked("span"), 14, 1, 40, "metres of gap"),
          num(marked("drop"), 0, -10, 20, "metres the landing lies below the lip"),
          pair(marked("speed"), 80, 130, 20, 200, "the take-off speeds it is cleared at, km/h"),
          optNum(marked("aim"), 20, 200, "the speed the landing is shaped for, km/h"),
          num(marked("air"), 0, 0, 5, "seconds in the air wanted at the aim"),
          flag(marked("stunt"), false, "slow motion over it"), flag(marked("nitro"), false, "a nitro pickup before it"),
          flag(marked("heavy"), false, "extra gravity over the gap"), brake(), label()}},
        {marked("step_down"),
         marked("a drop from one level to a lower one"),
         true,
         {num(marked("drop"), 5, 1, 20, "metres"), pair(marked("speed"), 40, 140, 20, 200, "take-off speeds, km/h"),
          optNum(marked("aim"), 20, 200, "km/h"), num(marked("air"), 0, 0, 5, "seconds"),
          flag(marked("stunt"), false, "slow motion"), brake(), label()}},
        {marked("table"),
         marked("a kicker onto a raised top and a slope down: rolled over slowly, flown fast"),
         true,
         {num(marked("kick_length"), 24, 8, 50, "metres"), num(marked("kick_angle"), 12, 4, 25, "degrees"),
          num(marked("top"), 26, 5, 80, "metres of flat top"),
          pair(marked("speed"), 60, 130, 20, 200, "take-off speeds, km/h"), optNum(marked("aim"), 20, 200, "km/h"),
          num(marked("air"), 0, 0, 5, "seconds"), flag(marked("stunt"), false, "slow motion"), label()}},
        {marked("bridge"),
         marked("a narrow span without rails over a fail zone"),
         true,
         {num(marked("length"), 90, 20, 300, "metres"), num(marked("width"), 5, 4, 14, "metres"),
          num(marked("speed"), 110, 30, 200, "km/h the racing line crosses at"), label()}},
        {marked("spikes"),
         marked("spike strips on one half of the road"),
         true,
         {num(marked("length"), 50, 20, 300, "metres"), points({30, -3.5}),
          num(marked("lane"), 3.8, -6, 6, "metres the racing line keeps to"),
          num(marked("width"), 6.4, 1, 14, "metres of a strip"), optNum(marked("speed"), 20, 200, "km/h cap"),
          label()}},
        {marked("sliders"),
         marked("blocks sliding across one half of the road"),
         true,
         {num(marked("length"), 120, 40, 300, "metres"), points({40, -3.5, 80, -3.5}),
          num(marked("lane"), 3.8, -6, 6, "metres the racing line keeps to"),
          num(marked("period"), 2.4, 0.5, 10, "seconds"), optNum(marked("speed"), 20, 200, "km/h cap"), label()}},
        {marked("hammers"),
         marked("hammers swinging over one half of the road"),
         true,
         {num(marked("length"), 120, 40, 300, "metres"), points({40, -3.5, 80, -3.5}),
          num(marked("lane"), 3.8, -6, 6, "metres the racing line keeps to"),
          num(marked("period"), 2.0, 0.5, 10, "seconds"), optNum(marked("speed"), 20, 200, "km/h cap"), label()}},
        {marked("boost"),
         marked("a straight with a nitro pickup on it"),
         false,
         {num(marked("length"), 80, 20, 400, "metres"),
          num(marked("at"), 0.5, 0, 1, "where the pickup is, as a share of the length")}},
        {marked("nitro_run"),
         marked("a straight on which the car holds its own nitro"),
         false,
         {num(marked("length"), 300, 100, 1000, "metres"), num(marked("speed"), 185, 100, 195, "km/h")}},
        {marked("reset"), marked("a reset point: a failed run continues from here"), false, {}},
        {marked("split"),
         marked("the road forks: a straight branch over a jump, a detour to one side, joined again"),
         true,
         {text(marked("side"), "left or right: where the detour swings out"),
          num(marked("offset"), 32, 10, 80, "metres the detour swings out"),
          num(marked("length"), 330, 100, 800, "metres from the fork to the join"),
          inner(marked("jump"), "jump", "the jump on the straight branch")},
         true},
        {marked("finish"), marked("the finish: the run ends here, a run-out and a wall beyond it"), false, {}},
    };
}

}  // namespace

const std::vector<PieceRule>& pieceRules() {
    // Built on the first call and kept for the rest of the run, so pointers handed out by
    // pieceRule and param stay valid.
    static const std::vector<PieceRule> rules = makeRules();
    return rules;
}

const PieceRule* pieceRule(const std::string& type) {
    for (const PieceRule& s : pieceRules())
        if (s.type == type) return &s;
    return nullptr;
}

const ParamRule* PieceRule::param(const std::string& name) const {
    for (const ParamRule& p : params)
        if (p.name == name) return &p;
    return nullptr;
}

// The pointer reaches into args, so a later set may change the value behind it or, when it
// appends, leave it dangling.
const ArgValue* Piece::find(const std::string& name) const {
    for (const auto& [k, v] : args)
        if (k == name) return &v;
    return nullptr;
}

// A known name keeps its place in the list and a new one goes to the end, so a name set this way
// does not appear twice. Nothing is checked against the rules here; that is valueProblem's part.
void Piece::set(const std::string& name, ArgValue v) {
    for (auto& [k, old] : args)
        if (k == name) {
            old = std::move(v);
            return;
        }
    args.emplace_back(name, std::move(v));
}

Piece defaultPiece(const std::string& type) {
    Piece p;
    const PieceRule* rule = pieceRule(type);
    // An unknown type gives a piece with no type and no arguments, which is how a caller can tell.
    if (!rule) return p;
    p.type = type;
    for (const ParamRule& ps : rule->params) {
        if (ps.optional) continue;
        ArgValue v;
        v.kind = ps.kind;
        // Reads the defaults by position without checking the count: a required Number or Flag
        // rule must carry one value, a Pair or Flags rule two.
        switch (ps.kind) {
            case K::Number: v.number = ps.value[0]; break;
            case K::Flag: v.flag = ps.value[0] != 0; break;
            case K::Pair: v.pair = {ps.value[0], ps.value[1]}; break;
            case K::Flags: v.flags = {ps.value[0] != 0, ps.value[1] != 0}; break;
            case K::Points:
                // Steps by pairs, so an odd number left over at the end is dropped.
                for (size_t i = 0; i + 1 < ps.value.size(); i += 2) v.points.push_back({ps.value[i], ps.value[i + 1]});
                break;
            case K::Text: break;
            // Recurses into the inner type's own defaults: a split comes with a complete default
            // jump. A type that required itself, directly or through another, would never finish.
            case K::Piece: v.piece.push_back(defaultPiece(ps.pieceType)); break;
        }
        p.args.emplace_back(ps.name, std::move(v));
    }
    return p;
}

// Reports the first problem found, or an empty message when the value fits. Its subject is the
// parameter's name, so the report can say where the trouble lies.
Message valueProblem(const ParamRule& p, const ArgValue& v) {
    // By ArgValue::Kind.
    static const char* kWords[] = {marked("a number"),  marked("true or false"),
                                   marked("a text"),    marked("two numbers"),
                                   marked("two flags"), marked("a list of [along, right] points"),
                                   marked("a piece")};
    auto about = [&](const char* pattern, std::vector<std::string> args = {}) {
        return Message{p.name, pattern, std::move(args)};
    };
    // Checked first, since the cases below read only the field that belongs to the kind.
    if (v.kind != p.kind) return about(marked("expected {}"), {kWords[int(p.kind)]});
    // NaN and the infinities are refused here, and both limits themselves are allowed.
    auto inRange = [&](double x) { return std::isfinite(x) && x >= p.lo && x <= p.hi; };
    auto range = [&] {
        return about(marked("expected numbers between {} and {}"), {figure("%g", p.lo), figure("%g", p.hi)});
    };
    switch (v.kind) {
        case K::Number:
            if (!inRange(v.number)) return range();
            break;
        case K::Pair:
            if (!inRange(v.pair[0]) || !inRange(v.pair[1])) return range();
            // Equal numbers pass, so a jump may be asked for at a single speed such as 100 to 100.
            if (v.pair[1] < v.pair[0]) return about(marked("the second number is below the first"));
            break;
        case K::Points:
            if (v.points.empty() || v.points.size() > 8) return about(marked("expected {} to {} points"), {"1", "8"});
            for (const auto& pt : v.points)
                if (!inRange(pt[0]) || !inRange(pt[1])) return range();
            break;
        case K::Text:
            // Counts bytes, so a letter that takes two bytes in UTF-8 counts twice.
            if (v.text.size() > 40) return about(marked("longer than {} characters"), {"40"});
            // Read as unsigned: where char is signed, the bytes of non-ASCII letters would be
            // negative and be taken for control characters.
            for (unsigned char c : v.text)
                if (c < 0x20) return about(marked("a control character"));
            break;
        case K::Piece: {
            const PieceRule* rule = pieceRule(p.pieceType);
            if (!rule || v.piece.size() != 1 || v.piece[0].type != p.pieceType)
                return about(marked("expected a {}"), {p.pieceType});
            // Looks only at the arguments that are present; one the inner piece lacks is not
            // reported.
            for (const auto& [name, value] : v.piece[0].args) {
                const ParamRule* q = rule->param(name);
                if (!q) return Message{p.name + "." + name, marked("not a parameter of {}"), {p.pieceType}};
                if (Message e = valueProblem(*q, value); !e.empty()) {
                    // Puts the outer name in front at each level, so a split whose jump has a span
                    // of 50 reports "jump.span: expected numbers between 1 and 40".
                    e.subject = p.name + "." + e.subject;
                    return e;
                }
            }
            break;
        }
        // Both states of a flag are allowed, so the matching kind is all there is to check.
        case K::Flag:
        case K::Flags: break;
    }
    return {};
}

std::string checkValue(const ParamRule& p, const ArgValue& v) { return valueProblem(p, v).text(); }

// Messages without a subject, such as those KitError builds from a pattern, come out as the bare
// sentence with no colon in front.
std::string Message::text() const {
    const std::string body = rw::fill(pattern, args);
    return subject.empty() ? body : subject + ": " + body;
}

// The format must take exactly one double. With "%g" the value 0.50 reads "0.5" and 1000 reads
// "1000"; snprintf cuts anything longer than 63 characters instead of overrunning the buffer.
std::string figure(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

}  // namespace trackkit
