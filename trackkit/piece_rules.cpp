// The palette: every piece type with its parameters, defaults and limits.
// The limits are what a designer may ask for; every value of the fifteen
// level files lies inside them (a test lays them all out).

#include <cmath>
#include <cstdio>

#include "trackkit/track_kit.h"

namespace trackkit {

namespace {

using K = ArgValue::Kind;

ParamRule num(const char* name, double def, double lo, double hi, const char* about) {
    return {name, K::Number, {def}, lo, hi, false, about};
}
ParamRule optNum(const char* name, double lo, double hi, const char* about) {
    return {name, K::Number, {}, lo, hi, true, about};
}
ParamRule flag(const char* name, bool def, const char* about) {
    return {name, K::Flag, {def ? 1.0 : 0.0}, 0, 1, false, about};
}
ParamRule pair(const char* name, double a, double b, double lo, double hi, const char* about) {
    return {name, K::Pair, {a, b}, lo, hi, false, about};
}
ParamRule rails() { return {"rails", K::Flags, {1, 1}, 0, 1, false, "a rail on the left and on the right"}; }
ParamRule label(const char* about = "the name the checks use") { return {"label", K::Text, {}, 0, 0, true, about}; }
ParamRule points(std::vector<double> def) {
    return {"at", K::Points, std::move(def), -400, 400, false,
            "where the hazards stand: metres along the piece and metres to the right"};
}

ParamRule inner(const char* name, const char* type, const char* about) {
    ParamRule p{name, K::Piece, {}, 0, 0, false, about};
    p.pieceType = type;
    return p;
}
ParamRule brake() {
    return num("brake", 0, 0, 600, "metres of braking bars before it, 0 for none (else at least 20)");
}
ParamRule text(const char* name, const char* about) { return {name, K::Text, {}, 0, 0, true, about}; }

std::vector<PieceRule> makeRules() {
    return {
        {"straight", "a straight road", false, {num("length", 60, 5, 1000, "metres"), rails()}},
        {"curve", "a bend, banked into it in its middle", false,
         {num("radius", 60, 20, 400, "metres"), num("angle", 90, -180, 180, "degrees, positive turns right"),
          num("bank", 0, 0, 20, "degrees the outer edge rises"), num("rise", 0, -40, 40, "metres"), rails()}},
        {"wall", "a steeply banked wall ride round a bend", false,
         {num("radius", 40, 20, 200, "metres"), num("angle", 90, -180, 180, "degrees, positive turns right"),
          num("bank", 30, 20, 40, "degrees the outer edge rises")}},
        {"slope", "a climb or descent, level at both ends", false,
         {num("length", 200, 40, 1000, "metres"), num("rise", 20, -150, 150, "metres"), rails()}},
        {"jump", "a kicker and a gap over a fail pit, the landing sized for the stated speeds", true,
         {num("kick_length", 18, 4, 40, "metres of kicker"), num("kick_angle", 12, 0, 25, "degrees at the lip"),
          num("span", 14, 1, 40, "metres of gap"), num("drop", 0, -10, 20, "metres the landing lies below the lip"),
          pair("speed", 80, 130, 20, 200, "the take-off speeds it is cleared at, km/h"),
          optNum("aim", 20, 200, "the speed the landing is shaped for, km/h"),
          num("air", 0, 0, 5, "seconds in the air wanted at the aim"), flag("stunt", false, "slow motion over it"),
          flag("nitro", false, "a nitro pickup before it"), flag("heavy", false, "extra gravity over the gap"),
          brake(), label()}},
        {"step_down", "a drop from one level to a lower one", true,
         {num("drop", 5, 1, 20, "metres"), pair("speed", 40, 140, 20, 200, "take-off speeds, km/h"),
          optNum("aim", 20, 200, "km/h"), num("air", 0, 0, 5, "seconds"), flag("stunt", false, "slow motion"),
          brake(), label()}},
        {"table", "a kicker onto a raised top and a slope down: rolled over slowly, flown fast", true,
         {num("kick_length", 24, 8, 50, "metres"), num("kick_angle", 12, 4, 25, "degrees"),
          num("top", 26, 5, 80, "metres of flat top"), pair("speed", 60, 130, 20, 200, "take-off speeds, km/h"),
          optNum("aim", 20, 200, "km/h"), num("air", 0, 0, 5, "seconds"), flag("stunt", false, "slow motion"),
          label()}},
        {"bridge", "a narrow span without rails over a fail zone", true,
         {num("length", 90, 20, 300, "metres"), num("width", 5, 4, 14, "metres"),
          num("speed", 110, 30, 200, "km/h the racing line crosses at"), label()}},
        {"spikes", "spike strips on one half of the road", true,
         {num("length", 50, 20, 300, "metres"), points({30, -3.5}), num("lane", 3.8, -6, 6, "metres the racing line keeps to"),
          num("width", 6.4, 1, 14, "metres of a strip"), optNum("speed", 20, 200, "km/h cap"), label()}},
        {"sliders", "blocks sliding across one half of the road", true,
         {num("length", 120, 40, 300, "metres"), points({40, -3.5, 80, -3.5}),
          num("lane", 3.8, -6, 6, "metres the racing line keeps to"), num("period", 2.4, 0.5, 10, "seconds"),
          optNum("speed", 20, 200, "km/h cap"), label()}},
        {"hammers", "hammers swinging over one half of the road", true,
         {num("length", 120, 40, 300, "metres"), points({40, -3.5, 80, -3.5}),
          num("lane", 3.8, -6, 6, "metres the racing line keeps to"), num("period", 2.0, 0.5, 10, "seconds"),
          optNum("speed", 20, 200, "km/h cap"), label()}},
        {"boost", "a straight with a nitro pickup on it", false,
         {num("length", 80, 20, 400, "metres"), num("at", 0.5, 0, 1, "where the pickup is, as a share of the length")}},
        {"nitro_run", "a straight on which the car holds its own nitro", false,
         {num("length", 300, 100, 1000, "metres"), num("speed", 185, 100, 195, "km/h")}},
        {"reset", "a reset point: a failed run continues from here", false, {}},
        {"split", "the road forks: a straight branch over a jump, a detour to one side, joined again", true,
         {text("side", "left or right: where the detour swings out"),
          num("offset", 32, 10, 80, "metres the detour swings out"),
          num("length", 330, 100, 800, "metres from the fork to the join"),
          inner("jump", "jump", "the jump on the straight branch")},
         true},
        {"finish", "the finish: the run ends here, a run-out and a wall beyond it", false, {}},
    };
}

}  // namespace

const std::vector<PieceRule>& pieceRules() {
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

const ArgValue* Piece::find(const std::string& name) const {
    for (const auto& [k, v] : args)
        if (k == name) return &v;
    return nullptr;
}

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
    if (!rule) return p;
    p.type = type;
    for (const ParamRule& ps : rule->params) {
        if (ps.optional) continue;
        ArgValue v;
        v.kind = ps.kind;
        switch (ps.kind) {
            case K::Number: v.number = ps.value[0]; break;
            case K::Flag: v.flag = ps.value[0] != 0; break;
            case K::Pair: v.pair = {ps.value[0], ps.value[1]}; break;
            case K::Flags: v.flags = {ps.value[0] != 0, ps.value[1] != 0}; break;
            case K::Points:
                for (size_t i = 0; i + 1 < ps.value.size(); i += 2) v.points.push_back({ps.value[i], ps.value[i + 1]});
                break;
            case K::Text: break;
            case K::Piece: v.piece.push_back(defaultPiece(ps.pieceType)); break;
        }
        p.args.emplace_back(ps.name, std::move(v));
    }
    return p;
}

std::string checkValue(const ParamRule& p, const ArgValue& v) {
    static const char* kWords[] = {"a number", "true or false", "a text", "two numbers", "two flags",
                                   "a list of [along, right] points", "a piece"};
    if (v.kind != p.kind) return p.name + ": expected " + kWords[int(p.kind)];
    auto inRange = [&](double x) { return std::isfinite(x) && x >= p.lo && x <= p.hi; };
    auto range = [&] {
        char buf[96];
        std::snprintf(buf, sizeof buf, " between %g and %g", p.lo, p.hi);
        return p.name + ": expected numbers" + buf;
    };
    switch (v.kind) {
        case K::Number:
            if (!inRange(v.number)) return range();
            break;
        case K::Pair:
            if (!inRange(v.pair[0]) || !inRange(v.pair[1])) return range();
            if (v.pair[1] < v.pair[0]) return p.name + ": the second number is below the first";
            break;
        case K::Points:
            if (v.points.empty() || v.points.size() > 8) return p.name + ": expected 1 to 8 points";
            for (const auto& pt : v.points)
                if (!inRange(pt[0]) || !inRange(pt[1])) return range();
            break;
        case K::Text:
            if (v.text.size() > 40) return p.name + ": longer than 40 characters";
            for (unsigned char c : v.text)
                if (c < 0x20) return p.name + ": a control character";
            break;
        case K::Piece: {
            const PieceRule* rule = pieceRule(p.pieceType);
            if (!rule || v.piece.size() != 1 || v.piece[0].type != p.pieceType)
                return p.name + ": expected a " + p.pieceType;
            for (const auto& [name, value] : v.piece[0].args) {
                const ParamRule* q = rule->param(name);
                if (!q) return p.name + "." + name + ": not a parameter of " + p.pieceType;
                if (std::string e = checkValue(*q, value); !e.empty()) return p.name + "." + e;
            }
            break;
        }
        case K::Flag:
        case K::Flags: break;
    }
    return {};
}

}  // namespace trackkit
