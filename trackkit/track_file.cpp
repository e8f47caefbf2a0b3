/*
 * Turns the text of a track or level file into a TrackFile and back, and derives the fingerprint
 * that ties a proof to its pieces. Reading goes from cheap to costly: byte size, bracket depth,
 * parse, then field by field, with piece parameters matched against the PieceRule of their type.
 * The first problem ends the read, and its text gains a prefix at the levels it passes on the way
 * out. Writing mirrors reading key for key, so a key changed on one side has to change on the
 * other. The fingerprint hashes the same piece JSON that the writer emits.
 */
#include "trackkit/track_file.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace trackkit {

ArgValue::ArgValue() = default;
ArgValue::ArgValue(const ArgValue&) = default;
// Being noexcept matters for Piece::args: a growing vector moves its elements only when the move
// cannot throw, and otherwise copies them with all their nested points and pieces.
ArgValue::ArgValue(ArgValue&&) noexcept = default;
ArgValue& ArgValue::operator=(const ArgValue&) = default;
ArgValue& ArgValue::operator=(ArgValue&&) noexcept = default;
ArgValue::~ArgValue() = default;

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects, strings skipped.
int nesting(std::string_view text) {
    // Works on the raw text, so it needs no parsed document. For example {"pieces":[{"length":1}]}
    // gives 3, while brackets inside a quoted text count for nothing.
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        else if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// Whole numbers pass as well as fractions; callers can then take get<double>() without a type
// error.
bool number(const json& v) { return v.is_number() && std::isfinite(v.get<double>()); }

// Declared ahead because it and readValue call each other: a parameter may itself be a piece with
// parameters.
std::string readPieceArgs(const json& pj, const PieceRule& rule, Piece& p);

// Checks the JSON shape that rule.kind asks for and fills only the matching field of `out`. The
// rule's lo and hi are not consulted here. On a refusal `out` may be half filled, so it counts
// only when the result is empty.
std::string readValue(const json& v, const ParamRule& rule, ArgValue& out) {
    using K = ArgValue::Kind;
    out.kind = rule.kind;
    switch (rule.kind) {
        case K::Number:
            if (!number(v)) return "expected a number";
            out.number = v.get<double>();
            return {};
        case K::Flag:
            if (!v.is_boolean()) return "expected true or false";
            out.flag = v.get<bool>();
            return {};
        case K::Text:
            if (!v.is_string()) return "expected a text";
            out.text = v.get<std::string>();
            return {};
        case K::Pair:
            if (!v.is_array() || v.size() != 2 || !number(v[0]) || !number(v[1])) return "expected two numbers";
            out.pair = {v[0].get<double>(), v[1].get<double>()};
            return {};
        case K::Flags:
            if (!v.is_array() || v.size() != 2 || !v[0].is_boolean() || !v[1].is_boolean())
                return "expected two true or false";
            out.flags = {v[0].get<bool>(), v[1].get<bool>()};
            return {};
        case K::Points:
            if (!v.is_array() || v.empty() || v.size() > 8) return "expected 1 to 8 points";
            // Points are appended, not assigned, so `out` must arrive with an empty list;
            // readPieceArgs passes a new ArgValue for every parameter.
            for (const json& p : v) {
                if (!p.is_array() || p.size() != 2 || !number(p[0]) || !number(p[1]))
                    return "expected points of two numbers";
                out.points.push_back({p[0].get<double>(), p[1].get<double>()});
            }
            return {};
        case K::Piece: {
            const PieceRule* inner = pieceRule(rule.pieceType);
            if (!v.is_object() || !inner) return "expected the parameters of a " + rule.pieceType;
            Piece p;
            // The inner type comes from the rule, not from the file: a "type" key in the inner
            // object is skipped by readPieceArgs, and writeValue writes none.
            p.type = rule.pieceType;
            if (std::string e = readPieceArgs(v, *inner, p); !e.empty()) return e;
            out.piece = {std::move(p)};
            return {};
        }
    }
    // Reached only if rule.kind holds a value outside the enum, since every listed case returns.
    return "unknown kind";
}

// Walks the keys the file gives, so a parameter left out stays absent from p.args and no default
// is filled in. A key the rule does not know is refused. The JSON object holds its keys unique and
// sorted, so args come out in key order, not in the order of the file.
std::string readPieceArgs(const json& pj, const PieceRule& rule, Piece& p) {
    for (const auto& [key, value] : pj.items()) {
        if (key == "type") continue;
        const ParamRule* ps = rule.param(key);
        if (!ps) return key + ": not a parameter";
        ArgValue v;
        // The key is put in front of the inner text, so nested problems read as a path: a straight
        // at index 2 with a text for its length ends up as "piece 2 (straight): length: expected a
        // number".
        if (std::string e = readValue(value, *ps, v); !e.empty()) return key + ": " + e;
        p.args.emplace_back(key, std::move(v));
    }
    return {};
}

// The inverse of readValue: each kind is written in the shape that readValue accepts for it.
json writeValue(const ArgValue& v) {
    using K = ArgValue::Kind;
    switch (v.kind) {
        case K::Number: return v.number;
        case K::Flag: return v.flag;
        case K::Text: return v.text;
        case K::Pair: return json::array({v.pair[0], v.pair[1]});
        case K::Flags: return json::array({v.flags[0], v.flags[1]});
        case K::Points: {
            json a = json::array();
            for (const auto& p : v.points) a.push_back(json::array({p[0], p[1]}));
            return a;
        }
        case K::Piece: {
            json o = json::object();
            // A Piece value that holds no piece is written as an empty object, so element 0 is
            // touched only when it exists.
            if (!v.piece.empty())
                for (const auto& [k, x] : v.piece[0].args) o[k] = writeValue(x);
            return o;
        }
    }
    return nullptr;
}

// Both 0 and 1 are allowed. Channels are stored as they pass, so a bad third one leaves the first
// two already changed; readTheme turns that into a refusal of the whole file.
bool colour(const json& v, std::array<double, 3>& out) {
    if (!v.is_array() || v.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        if (!number(v[i]) || v[i].get<double>() < 0 || v[i].get<double>() > 1) return false;
        out[size_t(i)] = v[i].get<double>();
    }
    return true;
}

std::string readTheme(const json& t, Theme& th) {
    if (!t.is_object()) return "theme: expected an object";
    // Pairs each file key with the field it fills, as the two names often differ (pillar_color
    // fills th.pillar). A missing key keeps the default of Theme, and a key not looked up here is
    // ignored, unlike an unknown piece parameter.
    const std::pair<const char*, std::array<double, 3>*> colours[] = {
        {"road", &th.road},        {"rail", &th.rail},       {"kicker", &th.kicker},
        {"pillar_color", &th.pillar}, {"accent", &th.accent}, {"pit_color", &th.pitColor},
        {"ground_color", &th.groundColor}, {"bridge_color", &th.bridge}, {"hazard", &th.hazard}};
    for (const auto& [key, dst] : colours)
        if (auto it = t.find(key); it != t.end() && !colour(*it, *dst))
            return std::string("theme.") + key + ": expected 3 numbers from 0 to 1";
    for (const auto& [key, dst] : {std::pair<const char*, std::string*>{"pit", &th.pit}, {"ground", &th.ground}}) {
        if (auto it = t.find(key); it != t.end()) {
            // The limit of 40 counts bytes, not characters. The text is not compared with a list
            // of known names here.
            if (!it->is_string() || it->get<std::string>().size() > 40) return std::string("theme.") + key + ": expected a text";
            *dst = it->get<std::string>();
        }
    }
    return {};
}

json writeTheme(const Theme& th) {
    auto c = [](const std::array<double, 3>& v) { return json::array({v[0], v[1], v[2]}); };
    return {{"road", c(th.road)}, {"rail", c(th.rail)}, {"kicker", c(th.kicker)}, {"pillar_color", c(th.pillar)},
            {"accent", c(th.accent)}, {"pit_color", c(th.pitColor)}, {"ground_color", c(th.groundColor)},
            {"bridge_color", c(th.bridge)}, {"hazard", c(th.hazard)}, {"pit", th.pit}, {"ground", th.ground}};
}

// Shared by writeTrack and piecesFingerprint. Object keys are sorted, so the order in which
// parameters were set on a piece does not change the result.
json piecesJson(const Track& track) {
    json pieces = json::array();
    for (const Piece& p : track.pieces) {
        json o = {{"type", p.type}};
        for (const auto& [k, v] : p.args) o[k] = writeValue(v);
        pieces.push_back(o);
    }
    return pieces;
}

}  // namespace

std::string trackNameProblem(std::string_view name) {
    if (name.empty() || name.size() > 40) return "a track name is 1 to 40 characters";
    // The loop variable is unsigned because isalnum is undefined for the negative values a plain
    // char can hold.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_') return "a track name holds only letters, digits, '-' and '_'";
    return {};
}

std::string readTrack(std::string_view text, TrackFile& out, bool levelFile) {
    // Clears what an earlier read left, so absent fields get their defaults. After a refusal `out`
    // can hold a partly read track and is not to be used.
    out = {};
    if (text.size() > kMaxTrackBytes)
        return "larger than " + std::to_string(kMaxTrackBytes / 1024) + " KB";
    // Runs before the parse, so a deeply nested text is refused before a document is built from
    // it. Points of a piece inside a piece reach 6 levels: document, list, piece, inner piece,
    // points, point.
    if (nesting(text) > kMaxTrackNesting) return "nested deeper than " + std::to_string(kMaxTrackNesting) + " levels";
    // With false as the third argument a syntax error yields a discarded value instead of an
    // exception.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not JSON";
    if (!doc.is_object()) return "a track is a JSON object";
    Track& t = out.track;
    if (!levelFile) {
        auto v = doc.find("version");
        // The version must be written as an integer: 1.0 is refused although it equals 1.
        if (v == doc.end() || !v->is_number_integer()) return "version: expected a whole number";
        if (v->get<int64_t>() != kTrackFormat)
            return "version " + std::to_string(v->get<int64_t>()) + ": this game reads version " +
                   std::to_string(kTrackFormat);
    }
    if (auto n = doc.find("name"); n != doc.end()) {
        if (!n->is_string() || n->get<std::string>().size() > 60) return "name: expected a text";
        t.name = n->get<std::string>();
    }
    if (auto c = doc.find("cruise"); c != doc.end()) {
        if (!number(*c) || c->get<double>() < 40 || c->get<double>() > 200) return "cruise: expected 40 to 200 km/h";
        t.cruise = c->get<double>();
    }
    if (auto l = doc.find("theme_level"); l != doc.end()) {
        if (!l->is_number_integer() || l->get<int64_t>() < 0 || l->get<int64_t>() > 99)
            return "theme_level: expected a level number";
        t.themeLevel = int(l->get<int64_t>());
    }
    if (auto th = doc.find("theme"); th != doc.end())
        if (std::string e = readTheme(*th, t.theme); !e.empty()) return e;
    auto pieces = doc.find("pieces");
    if (pieces == doc.end() || !pieces->is_array()) return "pieces: expected a list of pieces";
    if (pieces->size() > size_t(kMaxPieces)) return "more than " + std::to_string(kMaxPieces) + " pieces";
    // Messages count pieces from 0, the index into t.pieces.
    for (size_t k = 0; k < pieces->size(); ++k) {
        const json& pj = (*pieces)[k];
        const std::string where = "piece " + std::to_string(k);
        if (!pj.is_object() || !pj.contains("type") || !pj["type"].is_string())
            return where + ": expected an object with a \"type\" text";
        Piece p;
        p.type = pj["type"].get<std::string>();
        const PieceRule* rule = pieceRule(p.type);
        if (!rule) {
            if (levelFile) {
                // A level-only piece the game does not lay out; the rest of
                // the level is kept as far as it.
                t.pieces.push_back(p);
                // Only the type was stored: without a rule there is nothing to read the parameters
                // by.
                continue;
            }
            return where + ": unknown piece type \"" + p.type + "\"";
        }
        if (std::string e = readPieceArgs(pj, *rule, p); !e.empty()) return where + " (" + p.type + "): " + e;
        t.pieces.push_back(std::move(p));
    }
    // The proof is optional, and a level file's is ignored. Once present, all nine of its fields
    // are required.
    if (auto pr = doc.find("proof"); pr != doc.end() && !levelFile) {
        if (!pr->is_object()) return "proof: expected an object";
        Proof& q = out.proof;
        q.present = true;
        auto need = [&](const char* key, double lo, double hi, double& dst) -> std::string {
            auto it = pr->find(key);
            if (it == pr->end() || !number(*it) || it->get<double>() < lo || it->get<double>() > hi)
                return std::string("proof.") + key + ": expected a number";
            dst = it->get<double>();
            return {};
        };
        // The counts pass through doubles because `need` writes to one. The casts below drop a
        // fraction (2.7 becomes 2), and the upper bounds keep the values within int.
        double car = 0, jumps = 0, resets = 0, fails = 0;
        for (auto [key, lo, hi, dst] : {std::tuple{"car", 0.0, 99.0, &car}, std::tuple{"time", 0.0, 36000.0, &q.time},
                                        std::tuple{"distance", 0.0, 1e6, &q.distance},
                                        std::tuple{"airtime", 0.0, 36000.0, &q.airtime},
                                        std::tuple{"jumps", 0.0, 1e4, &jumps}, std::tuple{"resets", 0.0, 1e4, &resets},
                                        std::tuple{"fails", 0.0, 1e4, &fails}})
            if (std::string e = need(key, lo, hi, *dst); !e.empty()) return e;
        q.car = int(car), q.jumps = int(jumps), q.resets = int(resets), q.fails = int(fails);
        // The fingerprint is only stored. Whether it equals piecesFingerprint of this track is not
        // compared here.
        for (auto [key, dst] : {std::pair{"pieces", &q.pieces}, std::pair{"replay", &q.replay}}) {
            auto it = pr->find(key);
            if (it == pr->end() || !it->is_string() || it->get<std::string>().size() > 80)
                return std::string("proof.") + key + ": expected a text";
            *dst = it->get<std::string>();
        }
    }
    return {};
}

std::string writeTrack(const TrackFile& file) {
    const Track& t = file.track;
    json doc = {{"version", kTrackFormat}, {"name", t.name}, {"cruise", t.cruise}, {"theme_level", t.themeLevel},
                {"theme", writeTheme(t.theme)}, {"pieces", piecesJson(t)}};
    // A track without a proof gets no "proof" key at all, since readTrack would refuse an empty
    // one.
    if (file.proof.present) {
        const Proof& q = file.proof;
        doc["proof"] = {{"car", q.car}, {"pieces", q.pieces}, {"time", q.time}, {"distance", q.distance},
                        {"airtime", q.airtime}, {"jumps", q.jumps}, {"resets", q.resets}, {"fails", q.fails},
                        {"replay", q.replay}};
    }
    // Indents by one space per level. dump throws if a text is not valid UTF-8.
    return doc.dump(1) + "\n";
}

std::string piecesFingerprint(const Track& track) {
    // One straight of length 60 at cruise 150 hashes
    // [{"length":60.0,"type":"straight"}]|150.000000. Name and theme are left out, so they can
    // change without voiding a proof, while any change to how writeValue writes a value alters the
    // fingerprints of tracks that use it.
    const std::string text = piecesJson(track).dump() + "|" + std::to_string(track.cruise);
    uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    // Sixteen hex digits, padded with zeros, and the closing null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

}  // namespace trackkit
