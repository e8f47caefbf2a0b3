/*
 * Keeps the player's settings as text lines of the form name = value, driven by one table of
 * entries that pair a name with a reader and a writer. Getting, setting, loading and saving all go
 * through that table, so a new entry there reaches all of them. Loading starts from the defaults
 * and applies the file line by line; a line that cannot be used is reported and changes nothing.
 * Readers work on a copy of the settings that replaces the current ones only on success.
 */
#include "engine/player_config.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/safe_file.h"

namespace rw {

namespace {

// Returns a view into the argument, so the text must outlive the result. Dropping '\r' lets files
// with Windows line ends read the same.
std::string_view trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Exact, lower-case words only; out is left alone when none matches.
bool readBool(std::string_view v, bool& out) {
    if (v == "true" || v == "yes" || v == "on" || v == "1") return out = true, true;
    if (v == "false" || v == "no" || v == "off" || v == "0") return out = false, true;
    return false;
}

bool readInt(std::string_view v, int& out) {
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // The whole text must be used up: "1280px" stops at the 'p' and fails, and so does a number
    // too large for an int.
    return ec == std::errc() && p == v.data() + v.size();
}

bool readUnit(std::string_view v, float& out) {
    // strtof needs a terminated string, which a view does not promise.
    std::string s(v);
    char* end = nullptr;
    float f = std::strtof(s.c_str(), &end);
    // An empty text would otherwise read as 0, because strtof stops at once on the terminator. The
    // finite test refuses "nan", which the range comparisons alone would let pass.
    if (s.empty() || *end || !std::isfinite(f) || f < 0 || f > 1) return false;
    out = f;
    return true;
}

// Two decimals, so a volume comes back from the file rounded to hundredths: 0.333 is written as
// 0.33.
std::string unitText(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", double(f));
    return buf;
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// One entry of the file: its name, how it reads into the settings (false:
// damaged) and how it is written.
struct Entry {
    std::string name;
    std::function<bool(PlayerSettings&, std::string_view)> read;
    std::function<std::string(const PlayerSettings&)> write;
};

// The captured member pointer names a field, not an object, so one entry serves whichever settings
// it is handed, including the trial copies made by set and fromText.
Entry flag(std::string name, bool PlayerSettings::*member) {
    return {std::move(name), [member](PlayerSettings& s, std::string_view v) { return readBool(v, s.*member); },
            [member](const PlayerSettings& s) { return std::string(boolText(s.*member)); }};
}

Entry volume(std::string name, float PlayerSettings::*member) {
    return {std::move(name), [member](PlayerSettings& s, std::string_view v) { return readUnit(v, s.*member); },
            [member](const PlayerSettings& s) { return unitText(s.*member); }};
}

// The name and device are captured by value, so the entry does not depend on the action definition
// it was made from. The "key." or "pad." prefix keeps an action's two entries apart.
Entry binding(const std::string& a, InputDevice d) {
    std::string name = std::string(d == InputDevice::Key ? "key." : "pad.") + a;
    return {name,
            [a, d](PlayerSettings& s, std::string_view v) {
                auto slots = ActionMap::parseSlots(v);
                if (!slots) return false;
                s.controls.setSlots(a, d, *slots);
                return true;
            },
            [a, d](const PlayerSettings& s) { return s.controls.formatSlots(a, d); }};
}

// Every entry but the bindings, in the file's order; written once, read by
// all of the above.
const std::vector<Entry>& fixedEntries() {
    // Built on the first call and shared afterwards; entries() copies it before adding the
    // bindings.
    static const std::vector<Entry> all = [] {
        std::vector<Entry> e;
        e.push_back({"resolution",
                     [](PlayerSettings& s, std::string_view v) {
                         size_t x = v.find('x');
                         int w = 0, h = 0;
                         // "1280x720" splits at the first 'x' into 1280 and 720; a second 'x'
                         // lands in the height and makes it fail. Sizes from 320x240 up to 16384
                         // each way pass, ends included.
                         if (x == std::string_view::npos || !readInt(v.substr(0, x), w) ||
                             !readInt(v.substr(x + 1), h) || w < 320 || h < 240 || w > 16384 || h > 16384)
                             return false;
                         s.width = w;
                         s.height = h;
                         return true;
                     },
                     [](const PlayerSettings& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }});
        e.push_back(flag("fullscreen", &PlayerSettings::fullscreen));
        e.push_back(flag("vsync", &PlayerSettings::vsync));
        e.push_back({"quality",
                     [](PlayerSettings& s, std::string_view v) {
                         // These words must match what qualityName writes, or a saved file would
                         // not read back.
                         if (v == "low") s.quality = RenderQuality::Low;
                         else if (v == "high") s.quality = RenderQuality::High;
                         else return false;
                         return true;
                     },
                     [](const PlayerSettings& s) { return std::string(qualityName(s.quality)); }});
        e.push_back(volume("master_volume", &PlayerSettings::masterVolume));
        e.push_back(volume("effects_volume", &PlayerSettings::effectsVolume));
        e.push_back(volume("music_volume", &PlayerSettings::musicVolume));
        e.push_back(flag("show_ghost", &PlayerSettings::showGhost));
        e.push_back(flag("rumble", &PlayerSettings::rumble));
        e.push_back(flag("pause_on_focus_loss", &PlayerSettings::pauseOnFocusLoss));
        e.push_back({"language",
                     [](PlayerSettings& s, std::string_view v) {
                         // "auto", or a language code: two or three small letters, maybe a region ("pt_BR").
                         auto lower = [](char c) { return c >= 'a' && c <= 'z'; };
                         auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
                         size_t n = 0;
                         while (n < v.size() && lower(v[n])) ++n;
                         // For "pt_BR" n stops at 2 and the size is 2 + 3, so the underscore and
                         // the two capitals are checked. "auto" has four small letters and is no
                         // code, hence its own test below.
                         bool code = (n == 2 || n == 3) &&
                                     (n == v.size() || (v.size() == n + 3 && v[n] == '_' && upper(v[n + 1]) &&
                                                        upper(v[n + 2])));
                         if (v != "auto" && !code) return false;
                         s.language = std::string(v);
                         return true;
                     },
                     [](const PlayerSettings& s) { return s.language; }});
        return e;
    }();
    return all;
}

// The fixed entries, then the keys and the pads of the game's actions.
std::vector<Entry> entries(const ActionSet* actions) {
    std::vector<Entry> e = fixedEntries();
    // Without an action set there are no bindings, so key.* and pad.* names are unknown to
    // findEntry.
    if (!actions) return e;
    for (const ActionDefinition& a : actions->all()) e.push_back(binding(a.name, InputDevice::Key));
    for (const ActionDefinition& a : actions->all()) e.push_back(binding(a.name, InputDevice::Pad));
    return e;
}

std::optional<Entry> findEntry(std::string_view name, const ActionSet* actions) {
    // Moving the match out is fine: the list is a fresh copy that lives until the loop ends, so
    // the shared table keeps its entries.
    for (Entry& e : entries(actions))
        if (e.name == name) return std::move(e);
    return std::nullopt;
}

// Each line starts with '#', so fromText skips this text when a saved file is read back.
constexpr const char* kHeader =
    "# Rampwright player settings: one `name = value` per line; '#' starts a comment.\n"
    "# A value that does not read keeps its default. Volumes run from 0 to 1; quality is low or high;\n"
    "# language is auto (the system's) or a language's code (en, fr, de).\n"
    "# key.* take up to two key names (\"Up, W\"), pad.* up to two gamepad buttons or axes\n"
    "# (a, b, x, y, start, back, dpup, leftshoulder, righttrigger, leftx-, leftx+, ...).\n";

}  // namespace

std::string_view qualityName(RenderQuality q) { return q == RenderQuality::Low ? "low" : "high"; }

// defaults() reads actions_, so the class has to declare that member before settings_. The action
// set is kept by pointer and must outlive this object.
PlayerConfig::PlayerConfig(std::string path, Tell tell, const ActionSet* actions)
    : path_(std::move(path)), tell_(std::move(tell)), actions_(actions), settings_(defaults()) {}

PlayerSettings PlayerConfig::defaults() const {
    PlayerSettings s;
    if (actions_) s.controls = ActionMap(*actions_);
    return s;
}

void PlayerConfig::tell(const std::string& line) const {
    // Calling an empty std::function would throw, so a config without a listener stays silent.
    if (tell_) tell_(line);
}

std::vector<std::string> PlayerConfig::entryNames() const {
    std::vector<std::string> names;
    for (const Entry& e : entries(actions_)) names.push_back(e.name);
    return names;
}

std::string PlayerConfig::get(const std::string& name) const {
    const std::optional<Entry> e = findEntry(name, actions_);
    return e ? e->write(settings_) : "";
}

// Returns an empty string on success and the complaint otherwise. The change is made in memory
// only; save() writes it.
std::string PlayerConfig::set(const std::string& name, const std::string& value) {
    const std::optional<Entry> e = findEntry(name, actions_);
    if (!e) return "no setting named " + name;
    PlayerSettings next = settings_;
    if (!e->read(next, trim(value))) return "setting " + name + " cannot take \"" + value + "\"";
    settings_ = next;
    return "";
}

std::string PlayerConfig::toText() const {
    std::string out = kHeader;
    for (const Entry& e : entries(actions_)) out += e.name + " = " + e.write(settings_) + "\n";
    return out;
}

void PlayerConfig::fromText(const std::string& text) {
    // Names absent from the text end up at their defaults, not at the values held before. If a
    // name appears twice, the later readable line wins.
    settings_ = defaults();
    std::istringstream in(text);
    std::string raw;
    // The count advances in the loop header, so skipped lines still count and the reported numbers
    // match the file.
    for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
        std::string_view line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        std::string where = path_.empty() ? "line " + std::to_string(lineNo)
                                          : path_ + ":" + std::to_string(lineNo);
        // Splits at the first '=', so a value may itself contain one.
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            tell("Settings " + where + ": no `name = value` here; skipped");
            continue;
        }
        std::string name(trim(line.substr(0, eq)));
        std::string_view value = trim(line.substr(eq + 1));
        const std::optional<Entry> e = findEntry(name, actions_);
        if (!e) {
            tell("Settings " + where + ": unknown setting \"" + name + "\"; skipped");
            continue;
        }
        PlayerSettings next = settings_;
        if (e->read(next, value)) {
            settings_ = next;
        } else {
            // Reports the value still in force, which is the default unless an earlier line set
            // it.
            tell("Settings " + where + ": " + name + " cannot take \"" + std::string(value) + "\"; keeping " +
                 e->write(settings_));
        }
    }
}

// False means there was nothing to read: no path or no file. A file that exists but cannot be read
// gives true, with the defaults in place and the reason reported.
bool PlayerConfig::load() {
    settings_ = defaults();
    if (path_.empty()) return false;
    FileRead f = readFileLimited(path_, kMaxFileBytes);
    if (f.missing) return false;
    if (!f.ok()) {
        tell("Settings not read (" + f.error + "); using the defaults");
        return true;
    }
    fromText(f.bytes);
    return true;
}

// An empty result means success, or that there is no path to write to. A failure is both reported
// through tell and returned.
std::string PlayerConfig::save() const {
    if (path_.empty()) return "";
    std::string err = writeFileSafely(path_, toText());
    if (err.empty()) return "";
    std::string msg = "Cannot save settings to " + path_ + ": " + err;
    tell(msg);
    return msg;
}

}  // namespace rw
