// The driver loop and its core commands. Every answer is one JSON object
// on one line with "ok"; a refused command answers ok:false with a clear
// "error" and the process goes on. Commands of the physics layer and the
// ad networks live in their own files.

#include "engine/driver/driver.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/driver/driver_impl.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/player_config.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/session_tap.h"
#include "engine/visual/animator.h"
#include "engine/camera_view.h"
#include "engine/visual/particle_effect.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"

namespace rw {

// ---- shared helpers ---------------------------------------------------------

int64_t parseInt(const std::string& s, int64_t lo, int64_t hi, const char* what) {
    // Parses in 64 bits first, so a value too big for the caller's range still gets the range
    // message: 3000000000 for an int32 field parses, then fails the lo..hi check below.
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range)
        throw DriverError(std::string(what) + " out of range: " + s);
    // The whole text must be used up: for "12x" the parser stops at the x, so p is short of the
    // end and the text is refused.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty())
        throw DriverError(std::string("expected an integer ") + what + ", got '" + s + "'");
    if (v < lo || v > hi)
        throw DriverError(std::string(what) + " out of range [" + std::to_string(lo) + ", " +
                          std::to_string(hi) + "]: " + s);
    return v;
}

double parseNumber(const std::string& s, double lo, double hi, const char* what) {
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars accepts "inf" and "nan". They must be refused here, because a NaN compares false
    // with both bounds and would pass the range check.
    if (ec != std::errc() || p != s.data() + s.size() || s.empty() || !std::isfinite(v))
        throw DriverError(std::string("expected a number ") + what + ", got '" + s + "'");
    if (v < lo || v > hi) throw DriverError(std::string(what) + " out of range: " + s);
    return v;
}

// Floats print as their shortest decimal form (0.3, not 0.30000001).
Json num(float f) {
    // JSON has no infinity or NaN, so these answer null.
    if (!std::isfinite(f)) return nullptr;
    // Negative zero equals zero, so this assignment swaps it for the positive one.
    if (f == 0) f = 0;  // no "-0.0" in answers
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    (void)ec;
    // The shortest text that identifies the float is read back as a double. Converting 0.3f
    // straight to double would give 0.30000001192..., while going through "0.3" gives the double
    // that prints as 0.3.
    double d = 0;
    std::from_chars(buf, p, d);
    return d;
}

Json vec(float x, float y, float z) { return Json::array({num(x), num(y), num(z)}); }

// Tries each type a Value can hold in turn. References become text, an object as its path and a
// component as "path:Class"; a reference whose target is gone answers null, the same as an empty
// value.
Json Driver::Impl::valueToJson(const Value& v) const {
    if (v.isNull()) return nullptr;
    if (auto* b = v.as<bool>()) return *b;
    if (auto* i = v.as<int64_t>()) return *i;
    // Float fields reach a Value widened to double (see FieldTraits<float>::get), so they are
    // narrowed again to print in short form.
    if (auto* d = v.as<double>()) return num(float(*d));
    if (auto* s = v.as<std::string>()) return *s;
    if (auto* x = v.as<Vec3>()) return vec(x->x, x->y, x->z);
    if (auto* o = v.as<ObjectRef>()) {
        SceneObject* obj = o->get();
        return obj ? Json(obj->path()) : Json(nullptr);
    }
    if (auto* c = v.as<AnyCompRef>()) {
        Component* comp = c->get();
        return comp ? Json(comp->object().path() + ":" + std::string(comp->className())) : Json(nullptr);
    }
    if (auto* l = v.as<ValueList>()) {
        Json a = Json::array();
        for (auto& e : *l) a.push_back(valueToJson(e));
        return a;
    }
    return nullptr;
}

// Turns the answer of a program's own command into JSON, recursing through nested answers and
// lists. If a key was set twice, the later value replaces the earlier one.
Json Driver::Impl::answerToJson(const DriverAnswer& a) const {
    Json j = Json::object();
    for (const DriverAnswer::Field& f : a.fields()) {
        switch (f.kind) {
            case DriverAnswer::Field::kValue: j[f.key] = valueToJson(f.value); break;
            // A nested answer is kept as a list of one, put there by set(), so front() has an
            // element to return.
            case DriverAnswer::Field::kNested: j[f.key] = answerToJson(f.nested.front()); break;
            case DriverAnswer::Field::kList: {
                Json list = Json::array();
                for (const DriverAnswer& e : f.nested) list.push_back(answerToJson(e));
                j[f.key] = list;
                break;
            }
        }
    }
    return j;
}

// The three set() overloads append a field tagged with its kind and return the answer itself, so
// calls can be chained. answerToJson() reads the tag to know which member holds the data.
DriverAnswer& DriverAnswer::set(std::string key, Value value) {
    fields_.push_back(Field{std::move(key), Field::kValue, std::move(value), {}});
    return *this;
}

DriverAnswer& DriverAnswer::set(std::string key, DriverAnswer nested) {
    fields_.push_back(Field{std::move(key), Field::kNested, {}, {std::move(nested)}});
    return *this;
}

DriverAnswer& DriverAnswer::set(std::string key, std::vector<DriverAnswer> list) {
    fields_.push_back(Field{std::move(key), Field::kList, {}, std::move(list)});
    return *this;
}

// Runs up to n frames of the driver's fixed length and stops early after the frame in which the
// game asks to quit. The answer holds the clock's running totals, not the frames run by this call,
// so n = 0 just reads the clock.
Json Driver::Impl::stepFrames(uint64_t n) {
    for (uint64_t k = 0; k < n; ++k) {
        engine.runFrame(frameDt);
        if (engine.quitRequested()) break;
    }
    return Json{{"frames", engine.clock().frameCount()},
                {"time", engine.clock().time()},
                {"realtime", engine.clock().realTime()}};
}

namespace {

// Upper limit for one step or advance command.
constexpr int64_t kMaxFrames = 100'000'000;

// The counts leave out the command name: "load NAME" has one argument.
void requireArgs(const CommandLine& c, size_t lo, size_t hi, const char* usage) {
    if (c.args.size() < lo || c.args.size() > hi) throw DriverError(std::string("usage: ") + usage);
}

// Position, euler and scale are relative to the parent; worldPosition is not. The keys from "text"
// onwards appear only when the object has the matching component, so a reader must expect them to
// be absent.
Json describeObject(SceneObject& o) {
    Json j;
    j["path"] = o.path();
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    Transform& t = o.transform();
    Vec3 p = t.localPosition(), e = t.localEuler(), s = t.localScale();
    j["position"] = vec(p.x, p.y, p.z);
    j["euler"] = vec(e.x, e.y, e.z);
    j["scale"] = vec(s.x, s.y, s.z);
    Vec3 wp = t.position();
    j["worldPosition"] = vec(wp.x, wp.y, wp.z);
    Json ch = Json::array();
    for (SceneObject* c : o.children()) ch.push_back(c->path());
    j["children"] = ch;
    Json comps = Json::array();
    for (auto& c : o.components()) comps.push_back(std::string(c->className()));
    j["components"] = comps;
    if (auto* tx = o.component<Text>()) j["text"] = tx->text;
    if (auto* sl = o.component<Slider>()) j["value"] = num(sl->value());
    if (auto* b = o.component<Button>()) j["interactable"] = b->interactable;
    if (auto* a = o.component<Animator>()) {
        Json params = Json::object();
        for (auto& [k, v] : a->params()) params[k] = v;
        j["animator"] = {{"enabled", a->enabled()}, {"state", a->state}, {"params", params}};
    }
    if (auto* pe = o.component<ParticleEffect>())
        j["particles"] = {{"playing", pe->playing}, {"emitting", pe->emitting}, {"plays", pe->plays()}};
    return j;
}

// Turns the VALUE text of `set` into a Value of the field's kind.
Value parseFieldValue(const FieldInfo& f, const std::string& text) {
    // Parsing by the field's kind makes bad text fail here, before the component is touched.
    // Vectors, references, lists and bindings have no text form and are refused by the default
    // case.
    switch (f.kind) {
        case FieldKind::Int:
            return Value(parseInt(text, INT32_MIN, INT32_MAX, "value"));
        case FieldKind::Float:
            // The bounds lie just inside the largest float (about 3.4028e38), so the setter's
            // narrowing to float stays finite.
            return Value(parseNumber(text, -3.4e38, 3.4e38, "value"));
        case FieldKind::Bool:
            if (text == "true") return Value(true);
            if (text == "false") return Value(false);
            throw DriverError("expected true or false, got '" + text + "'");
        case FieldKind::String:
        case FieldKind::Asset:
            return Value(text);
        default:
            throw DriverError("set works on number, bool and string fields; " + f.name + " is not one");
    }
}

// Scenes and time: which scene runs, loading one, running frames.
void addTimeCommands(Driver::Impl& d) {
    d.commands["scene"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 0, 0, "scene");
        return Json{{"scene", d.engine.sceneName()}};
    };

    d.commands["load"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "load NAME");
        const std::string& name = c.args[0];
        // The name is checked before it becomes part of a file path.
        if (std::string why = Engine::sceneNameProblem(name); !why.empty()) throw DriverError(why);
        auto file = std::filesystem::path(d.engine.options().assetsDir) / "scenes" / (name + ".json");
        std::error_code ec;
        // The overload with an error code reports a failed file lookup as "not a file" instead of
        // throwing, so the caller gets the plain "no scene" answer.
        if (!std::filesystem::is_regular_file(file, ec)) throw DriverError("no scene named " + name);
        d.engine.loadScene(name);
        d.stepFrames(1);  // the load takes effect at the end of this frame
        // A load that fails while it is carried out is known only after that frame, so the error
        // is collected here and turned into a refusal.
        if (std::string err = d.engine.takeLoadError(); !err.empty()) throw DriverError(err);
        return Json{{"scene", d.engine.sceneName()}};
    };

    d.commands["step"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "step N");
        return d.stepFrames(uint64_t(parseInt(c.args[0], 0, kMaxFrames, "frame count")));
    };

    d.commands["advance"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "advance SECONDS");
        // The limit is the same number of frames that step allows, expressed in seconds.
        double s = parseNumber(c.args[0], 0, kMaxFrames * d.frameDt, "seconds");
        // Rounds up to whole frames: 0.05 s at 0.02 s a frame is 2.5, so 3 frames run. The small
        // subtraction absorbs division error; a quotient of 3.0000000000000004 gives 3 frames, not
        // 4.
        return d.stepFrames(uint64_t(std::ceil(s / d.frameDt - 1e-9)));
    };
}

// The scene's objects: pressing, calling, reading and setting fields.
void addObjectCommands(Driver::Impl& d) {
    // Goes through the button's own press(), after checks that give each reason for refusal its
    // own message. What remains when press() returns false is reported as a disabled button.
    d.commands["press"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "press REF");
        SceneObject& o = d.resolveObject(c.args[0]);
        auto* b = o.component<Button>();
        if (!b) throw DriverError(o.path() + " has no Button");
        if (!o.activeInHierarchy()) throw DriverError(o.path() + " is not active in the hierarchy");
        if (!b->interactable) throw DriverError(o.path() + " is not interactable");
        if (!b->press()) throw DriverError(o.path() + " is disabled");
        return Json::object();
    };

    d.commands["call"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 2, 3, "call REF METHOD [INT]");
        Component& comp = d.resolveComponent(c.args[0]);
        // A component without class information has no operations to offer, so it gets the same
        // refusal as an unknown name.
        const OpInfo* op = comp.classInfo() ? comp.classInfo()->op(c.args[1]) : nullptr;
        if (!op) throw DriverError(std::string(comp.className()) + " has no operation " + c.args[1]);
        // The argument count must fit the operation exactly, so a forgotten or surplus integer is
        // refused rather than ignored.
        if (op->takesInt && c.args.size() != 3) throw DriverError(c.args[1] + " needs an integer argument");
        if (!op->takesInt && c.args.size() != 2) throw DriverError(c.args[1] + " takes no argument");
        // Operations without an argument share the same call signature; their wrapper drops this
        // 0.
        int32_t arg = op->takesInt ? int32_t(parseInt(c.args[2], INT32_MIN, INT32_MAX, "argument")) : 0;
        op->call(comp, arg);
        return Json::object();
    };

    // Describes the object even when REF names a component; the component then adds only its class
    // and enabled state.
    d.commands["get"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "get REF");
        Target t = d.resolve(c.args[0]);
        if (t.isValue) throw DriverError(c.args[0] + " is a value; use field");
        Json j = describeObject(*t.obj);
        if (t.comp) {
            j["enabled"] = t.comp->enabled();
            j["component"] = std::string(t.comp->className());
        }
        // Registered extras can add their own keys. They run last, so they see the finished
        // description and may overwrite parts of it.
        for (auto& extra : d.getExtras) extra(d, *t.obj, j);
        return j;
    };

    // REF may resolve to a field's value, a component or an object. The last two answer in the
    // same text form that valueToJson() gives references.
    d.commands["field"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "field REF.field");
        Target t = d.resolve(c.args[0]);
        if (t.isValue) return Json{{"value", d.valueToJson(t.value)}};
        if (t.comp) return Json{{"value", t.comp->object().path() + ":" + std::string(t.comp->className())}};
        return Json{{"value", t.obj->path()}};
    };

    d.commands["set"] = [](Driver::Impl& d, const CommandLine& c) {
        // Only a lower limit on the count: a string value may contain spaces and so span several
        // words.
        if (c.args.size() < 2) throw DriverError("usage: set REF.field VALUE");
        const std::string& ref = c.args[0];
        // The last dot splits off the field name, so earlier dots stay in the reference: "a.b.c"
        // means field c of "a.b".
        size_t dot = ref.rfind('.');
        if (dot == std::string::npos) throw DriverError("usage: set REF.field VALUE");
        Component& comp = d.resolveComponent(ref.substr(0, dot));
        std::string fname = ref.substr(dot + 1);
        const FieldInfo* f = comp.classInfo() ? comp.classInfo()->field(fname) : nullptr;
        if (!f) throw DriverError(std::string(comp.className()) + " has no field " + fname);
        // Uses the rest of the line instead of the split words, which keeps the spaces inside a
        // string value. The setter can still refuse what parsed well, and its message is then
        // prefixed with the field name.
        std::string err = f->set(comp, parseFieldValue(*f, c.rest));
        if (!err.empty()) throw DriverError(fname + ": " + err);
        return Json::object();
    };

    d.commands["shortcut"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 1, 1, "shortcut NAME");
        // Nothing answering the shortcut is an error, so a script notices a press that did
        // nothing.
        if (!pressShortcut(d.engine, c.args[0]))
            throw DriverError("no running button answers the shortcut " + c.args[0]);
        return Json::object();
    };
}

// The saved progress and the player's settings.
void addStoreCommands(Driver::Impl& d) {
    d.commands["prefs"] = [](Driver::Impl& d, const CommandLine& c) {
        if (c.args.size() == 2 && c.args[0] == "get")
            return Json{{"value", d.engine.prefs().getInt(c.args[1])}};
        if (c.args.size() == 3 && c.args[0] == "set") {
            int32_t v = int32_t(parseInt(c.args[2], INT32_MIN, INT32_MAX, "value"));
            // A failed write is reported with the store's own message, so an ok answer means
            // setInt() reported success.
            if (!d.engine.prefs().setInt(c.args[1], v)) throw DriverError(d.engine.prefs().lastWriteError());
            return Json{{"value", v}};
        }
        throw DriverError("usage: prefs get KEY | prefs set KEY INT");
    };

    d.commands["config"] = [](Driver::Impl& d, const CommandLine& c) {
        PlayerConfig& cfg = d.engine.config();
        if (c.args.empty()) {
            Json all = Json::object();
            for (const std::string& name : cfg.entryNames()) all[name] = cfg.get(name);
            return Json{{"settings", all}, {"file", cfg.path()}};
        }
        if (c.args.size() == 2 && c.args[0] == "get") {
            // Looks the name up first, so a misspelt setting is refused instead of answered with
            // whatever get() returns for it.
            const auto names = cfg.entryNames();
            if (std::find(names.begin(), names.end(), c.args[1]) == names.end())
                throw DriverError("no setting named " + c.args[1]);
            return Json{{"value", cfg.get(c.args[1])}};
        }
        if (c.args.size() >= 2 && c.args[0] == "set") {
            // The value is the rest of the line: key names have spaces ("Left Shift").
            std::string value = c.rest.size() > c.args[1].size() ? c.rest.substr(c.args[1].size()) : "";
            // handle() cuts `rest` after the word "set", so it starts with the setting's name.
            // Dropping that many characters leaves the value with the blank before it, or an empty
            // string when only the name was given.
            std::string err = cfg.set(c.args[1], value);
            if (!err.empty()) throw DriverError(err);
            cfg.save();
            // Reads the setting back, so the answer shows what the configuration now holds rather
            // than the text that was typed.
            return Json{{"value", cfg.get(c.args[1])}};
        }
        throw DriverError("usage: config | config get NAME | config set NAME VALUE");
    };
}

// The engine's state, its log, and ending the session.
void addEngineCommands(Driver::Impl& d) {
    d.commands["engine"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 0, 0, "engine");
        Engine& e = d.engine;
        // A scene may have no main camera; the field of view then answers null.
        CameraView* cam = e.mainCamera();
        return Json{{"timeScale", num(e.clock().timeScale())},
                    {"volume", num(e.listenerVolume())},
                    {"fov", cam ? num(cam->fov) : Json(nullptr)},
                    {"sky", e.skyMaterial()},
                    {"targetFrameRate", e.clock().targetFrameRate()},
                    {"platform", e.platform().isAndroid() ? "android" : "desktop"},
                    {"internet", e.platform().internetReachable()},
                    {"physicsStep", num(e.clock().physicsStep())},
                    {"time", e.clock().time()},
                    {"openedUrls", e.platform().openedUrls()},
                    {"quit", e.quitRequested()},
                    {"assets", e.options().assetsDir}};
    };

    d.commands["log"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 0, 0, "log");
        // Returns only lines added since the previous log command. The cursor belongs to the
        // driver, so lines already answered are not repeated.
        auto lines = d.engine.log().since(d.logCursor);
        d.logCursor = d.engine.log().end();
        return Json{{"lines", lines}};
    };

    d.commands["quit"] = [](Driver::Impl& d, const CommandLine& c) {
        requireArgs(c, 0, 0, "quit");
        // Only raises a flag. The command is still answered, and runDriver() leaves its loop
        // afterwards when finished() sees it.
        d.quit = true;
        return Json::object();
    };
}

}  // namespace

void addCoreCommands(Driver::Impl& d) {
    addTimeCommands(d);
    addObjectCommands(d);
    addStoreCommands(d);
    addEngineCommands(d);
}

// ---- the driver ---------------------------------------------------------------

namespace {

// Operations that change the game other than as a player does (taps,
// driving input and the clock are a player's, and are recorded as such).
bool changesGame(const CommandLine& c) {
    // These count as changes whatever their arguments.
    if (c.name == "call" || c.name == "set" || c.name == "place") return true;
    if (c.name == "prefs") return !c.args.empty() && c.args[0] == "set";
    // Only the exact forms "ads calls" and "ads state" are treated as queries; any other ads
    // command, or one of these with more words, counts as a change.
    if (c.name == "ads") return !(c.args.size() == 1 && (c.args[0] == "calls" || c.args[0] == "state"));
    return false;
}

}  // namespace

Driver::Impl::Impl(Engine& e, double dt) : engine(e), frameDt(dt) {
    // The built-in commands must be in the table before the Driver constructor adds a program's
    // own, since its check for taken names looks there.
    addCoreCommands(*this);
    addPhysicsCommands(*this);
    addAdsCommands(*this);
    addAudioCommands(*this);
    addWaitCommands(*this);
}

Driver::Driver(Engine& engine, double frameDt, DriverCommands extra)
    : impl_(std::make_unique<Impl>(engine, frameDt)) {
    for (DriverCommand& c : extra) {
        // The protocol only grows: a program's command never hides one of ours.
        if (c.name.empty() || !c.run || impl_->commands.count(c.name)) {
            // A bad command table is a mistake in the program, not in the input, so it stops the
            // process at startup instead of answering an error.
            std::fprintf(stderr, "rampwright: driver command '%s' is empty or taken\n", c.name.c_str());
            std::abort();
        }
        // A program's command sees just the engine and the split words, and answers with a
        // DriverAnswer. This wrapper gives it the same shape as the built-in commands, so handle()
        // treats both alike.
        impl_->commands[c.name] = [run = std::move(c.run)](Impl& d, const CommandLine& line) {
            return d.answerToJson(run(d.engine, line.args));
        };
    }
}
Driver::~Driver() = default;

// Ends either on the driver's quit command or when the game itself asks to quit.
bool Driver::finished() const { return impl_->quit || impl_->engine.quitRequested(); }

// Takes one command line to one answer line: strips the line end, splits the words, runs the
// command through ask(), and reports successful changes to the session tap. Empty and unknown
// commands get an answer too, so the caller can count on one for every line.
std::string Driver::handle(std::string_view raw) {
    std::string line(raw);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    CommandLine c;
    std::istringstream words(line);
    words >> c.name;
    for (std::string w; words >> w;) c.args.push_back(w);
    // `rest`: the text after the first argument, for values with spaces.
    if (c.args.size() >= 2) {
        // Each search starts after the previous word, so an argument that also occurs inside the
        // command name is not found too early. For "config set Jump Left Shift" the rest becomes
        // "Jump Left Shift", with its inner spaces untouched.
        size_t pos = line.find(c.name) + c.name.size();
        pos = line.find(c.args[0], pos) + c.args[0].size();
        while (pos < line.size() && line[pos] == ' ') ++pos;
        c.rest = line.substr(pos);
    }
    Json answer;
    if (c.name.empty()) {
        answer = Json{{"ok", false}, {"error", "empty command"}};
    } else if (auto it = impl_->commands.find(c.name); it == impl_->commands.end()) {
        answer = Json{{"ok", false}, {"error", "unknown command " + c.name}};
    } else {
        answer = impl_->ask(it->second, c);
        // Refused commands are not reported. The tap receives the line as it was typed, without
        // its line end, and there may be no tap at all.
        if (answer.value("ok", false) && changesGame(c))
            if (SessionTap* tap = impl_->engine.sessionTap()) tap->outsideChange(line);
    }
    // An indent of -1 keeps the JSON on one line, which the protocol relies on. Bytes that are not
    // valid UTF-8 are replaced; the default handler would throw here, outside the try block in
    // ask().
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json Driver::Impl::ask(const Command& command, const CommandLine& c) {
    try {
        Json body = command(*this, c);
        Json answer{{"ok", true}};
        // The body's keys are copied over the initial ok, so a command that puts its own "ok" in
        // the body decides the outcome that handle() then reads.
        for (auto& [k, v] : body.items()) answer[k] = v;
        return answer;
    } catch (const DriverError& e) {
        return Json{{"ok", false}, {"error", e.what()}};
    } catch (const std::exception& e) {
        return Json{{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
    }
}

int runDriver(Engine& engine, double frameDt, std::FILE* in, std::FILE* out, DriverCommands extra) {
    Driver driver(engine, frameDt, std::move(extra));
    std::string line;
    // An int, not a char, so that EOF stays distinct from every byte value.
    int ch;
    while (true) {
        line.clear();
        bool eof = false;
        while ((ch = std::fgetc(in)) != EOF && ch != '\n') line.push_back(char(ch));
        if (ch == EOF) eof = true;
        // Input that ends right after a newline leaves nothing to answer. A last line without a
        // newline is still handled, and the loop ends after its answer.
        if (eof && line.empty()) break;
        std::string answer = driver.handle(line);
        std::fprintf(out, "%s\n", answer.c_str());
        // A pipe is usually block-buffered, so without the flush a caller waiting for this answer
        // before sending its next command would wait forever.
        std::fflush(out);
        if (driver.finished() || eof) break;
    }
    return 0;
}

}  // namespace rw
