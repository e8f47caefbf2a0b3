// Scene file format:
//
//   {"objects": [ OBJECT, ... ]}
//   OBJECT = {"name": "Canvas", "tag": "Marker", "active": true,
//             "position": [x,y,z], "euler": [x,y,z], "scale": [x,y,z],
//             "components": [ COMPONENT, ... ], "children": [ OBJECT, ... ]}
//   COMPONENT = {"class": "Slider", "enabled": true, FIELD: VALUE, ...}
//
// Only "name" is required. A reference field holds a path of names from a
// root ("/Canvas/Bar"); a component reference may name the class after a
// colon ("/Canvas/Bar:Slider"), else the field's declared class is looked
// up on that object. Button bindings: "onTap": [{"target": "/Menu:Pages",
// "op": "open", "arg": 3}].
//
// Loading is two passes: first every object and component is made (staged,
// nothing runs), then every field is converted and every reference
// resolved, against the staged objects and the objects that survived the
// last load. Any error frees what was staged.
//
// The text is turned into a small outline (RawObject/RawComponent) by
// parser events instead of a full document; only component field values
// are kept as json values, for the second pass. The events come from
// simdjson's validating parse, several times faster than the JSON
// library's own; a text simdjson refuses (it is stricter about huge
// integers and a byte-order mark) goes through the JSON library's event
// parser instead, so what is accepted and every message stay the same. The
// outline is walked as the document was: an object's keys in alphabetical
// order, the last of duplicate keys counting, so the same error is reported
// first; malformed JSON anywhere is reported before any other error. A file
// nested deeper than 128 levels of JSON (objects and arrays) is refused.

#include "engine/scene_loader.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>
#include <sstream>
#include <variant>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

using nlohmann::json;
using namespace std::string_view_literals;

namespace {

// Deeper files are refused: the walk and the scene's own tree steps recurse
// once per level, and no authored scene comes near this.
constexpr size_t kMaxNesting = 128;

// The outline of a scene file, as read by OutlineReader: what the walk
// below inspects, and no more. `has` bits record which keys were present.
struct RawString {
    bool isString = false;
    std::string text;
};

struct RawVec3 {
    bool ok = false;  // an array of exactly three numbers, each finite as a float
    int count = 0;
    Vec3 v;
};

struct RawComponent {
    bool isObject = true;
    bool hasClass = false;
    RawString cls;
    std::vector<std::pair<std::string, json>> keys;  // every key but "class", file order
};

struct RawObject {
    enum Key : uint8_t { Active, Children, Components, Euler, Name, Position, Scale, Tag, Unknown };
    bool isObject = true;
    bool childrenIsArray = false;
    bool componentsIsArray = false;
    bool activeIsBool = false;
    bool active = true;
    uint8_t has = 0;  // bit per Key
    RawString name, tag;
    RawVec3 position, euler, scale;
    std::vector<RawComponent> components;
    std::vector<RawObject> children;
    std::optional<std::string> minUnknown;  // the alphabetically first unknown key

    bool present(Key k) const { return has & (1u << k); }
};

struct RawDoc {
    bool isObject = false;
    bool hasObjects = false;
    bool objectsIsArray = false;
    std::vector<RawObject> objects;
    std::optional<std::string> minUnknown;
};

inline void noteUnknown(std::optional<std::string>& minKey, const std::string& k) {
    if (!minKey || k < *minKey) minKey = k;
}

// One scalar parser event; made into a json value only where one is kept.
struct Scalar {
    enum Type : uint8_t { Null, Bool, Int, Unsigned, Float, String } type;
    bool b = false;
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    std::string* s = nullptr;

    json toJson() const {
        switch (type) {
            case Bool: return json(b);
            case Int: return json(i);
            case Unsigned: return json(u);
            case Float: return json(d);
            case String: return json(std::move(*s));
            default: return json(nullptr);
        }
    }
    bool isNumber() const { return type == Int || type == Unsigned || type == Float; }
    float asFloat() const {  // as json's get<float>() converts
        return type == Int ? static_cast<float>(i) : type == Unsigned ? static_cast<float>(u) : static_cast<float>(d);
    }
};

// Builds the outline from parser events. It never refuses anything itself
// (every check happens in the walk, after the whole text has parsed), except
// nesting deeper than kMaxNesting, where it stops the parse.
//
// The reader keeps a stack of frames, one per open JSON object or array, each
// saying what that container is in the outline and holding a typed pointer
// to where its contents go. Each parser event is handled by the frame on
// top; opening a container pushes the frame that the top one makes for it.
class OutlineReader final : public nlohmann::json_sax<json> {
public:
    explicit OutlineReader(RawDoc& doc) : doc_(doc) {}
    bool tooDeep() const { return tooDeep_; }

    bool null() override { return leaf({Scalar::Null}); }
    bool boolean(bool v) override { return leaf({Scalar::Bool, v}); }
    bool number_integer(number_integer_t v) override { return leaf({Scalar::Int, false, v}); }
    bool number_unsigned(number_unsigned_t v) override { return leaf({Scalar::Unsigned, false, 0, v}); }
    bool number_float(number_float_t v, const string_t&) override {
        return leaf({Scalar::Float, false, 0, 0, v});
    }
    bool string(string_t& v) override { return leaf({Scalar::String, false, 0, 0, 0, &v}); }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }
    bool key(string_t& k) override {
        std::visit([&](auto& f) { onKey(f, k); }, stack_.back());
        return true;
    }

private:
    // The document's top object; `atObjects` while its value is "objects".
    struct DocFrame {
        bool atObjects = false;
    };
    struct ObjectListFrame {
        std::vector<RawObject>* list;
    };
    struct ObjectFrame {
        RawObject* obj;
        RawObject::Key key = RawObject::Unknown;  // the key whose value comes next
    };
    struct ComponentListFrame {
        std::vector<RawComponent>* list;
    };
    struct ComponentFrame {
        RawComponent* comp;
        json* field = nullptr;  // the field whose value comes next; null: "class"
    };
    // A component field's value, kept whole as a json value.
    struct CaptureFrame {
        json* value;
        std::string key;  // in an object: the key whose value comes next
    };
    struct VecFrame {
        RawVec3* vec;
    };
    // Anything the outline does not keep (or keeps only as "not an array").
    struct SkipFrame {};
    using Frame = std::variant<DocFrame, ObjectListFrame, ObjectFrame, ComponentListFrame, ComponentFrame,
                               CaptureFrame, VecFrame, SkipFrame>;

    static RawObject::Key objectKey(std::string_view k) {
        if (k == "name"sv) return RawObject::Name;
        if (k == "tag"sv) return RawObject::Tag;
        if (k == "active"sv) return RawObject::Active;
        if (k == "position"sv) return RawObject::Position;
        if (k == "euler"sv) return RawObject::Euler;
        if (k == "scale"sv) return RawObject::Scale;
        if (k == "components"sv) return RawObject::Components;
        if (k == "children"sv) return RawObject::Children;
        return RawObject::Unknown;
    }

    static RawVec3* vecSlot(RawObject& o, RawObject::Key key) {
        return key == RawObject::Position ? &o.position
               : key == RawObject::Euler  ? &o.euler
               : key == RawObject::Scale  ? &o.scale
                                          : nullptr;
    }

    static void setString(RawString& s, const Scalar& v) {
        s.isString = v.type == Scalar::String;
        if (s.isString) s.text = std::move(*v.s);
    }

    // Where a value lands inside a value being captured whole.
    static json* captureSlot(CaptureFrame& f, json&& v) {
        if (f.value->is_array()) {
            f.value->push_back(std::move(v));
            return &f.value->back();
        }
        json& slot = (*f.value)[f.key];
        slot = std::move(v);
        return &slot;
    }

    // ---- keys ----
    void onKey(DocFrame& f, std::string& k) {
        f.atObjects = k == "objects"sv;
        if (!f.atObjects) noteUnknown(doc_.minUnknown, k);
    }
    void onKey(ObjectFrame& f, std::string& k) {
        f.key = objectKey(k);
        if (f.key == RawObject::Unknown) noteUnknown(f.obj->minUnknown, k);
        else f.obj->has |= uint8_t(1u << f.key);
    }
    void onKey(ComponentFrame& f, std::string& k) {
        if (k == "class"sv) {
            f.comp->hasClass = true;
            f.field = nullptr;
        } else {
            f.field = &f.comp->keys.emplace_back(std::move(k), json()).second;
        }
    }
    void onKey(CaptureFrame& f, std::string& k) { f.key = std::move(k); }
    template <class F>
    void onKey(F&, std::string&) {}  // lists, vectors and skipped values have no keys

    // ---- values that are not containers ----
    void onLeaf(DocFrame& f, const Scalar&) {
        if (!f.atObjects) return;
        doc_.hasObjects = true;
        doc_.objectsIsArray = false;
        doc_.objects.clear();
    }
    void onLeaf(ObjectListFrame& f, const Scalar&) { f.list->emplace_back().isObject = false; }
    void onLeaf(ComponentListFrame& f, const Scalar&) { f.list->emplace_back().isObject = false; }
    void onLeaf(ObjectFrame& f, const Scalar& v) {
        RawObject& o = *f.obj;
        switch (f.key) {
            case RawObject::Name: setString(o.name, v); break;
            case RawObject::Tag: setString(o.tag, v); break;
            case RawObject::Active:
                o.activeIsBool = v.type == Scalar::Bool;
                o.active = v.b;
                break;
            case RawObject::Position:
            case RawObject::Euler:
            case RawObject::Scale: vecSlot(o, f.key)->ok = false; break;
            case RawObject::Children:
                o.childrenIsArray = false;
                o.children.clear();
                break;
            case RawObject::Components:
                o.componentsIsArray = false;
                o.components.clear();
                break;
            case RawObject::Unknown: break;
        }
    }
    void onLeaf(ComponentFrame& f, const Scalar& v) {
        if (f.field) *f.field = v.toJson();
        else setString(f.comp->cls, v);
    }
    void onLeaf(CaptureFrame& f, const Scalar& v) { captureSlot(f, v.toJson()); }
    void onLeaf(VecFrame& f, const Scalar& v) {
        RawVec3& x = *f.vec;
        if (!v.isNumber() || x.count == 3) {
            x.ok = false;
            return;
        }
        float c = v.asFloat();
        (x.count == 0 ? x.v.x : x.count == 1 ? x.v.y : x.v.z) = c;
        ++x.count;
    }
    void onLeaf(SkipFrame&, const Scalar&) {}

    // ---- containers: each returns the frame for the one being opened ----
    Frame onOpen(DocFrame& f, bool isObject) {
        if (!f.atObjects) return SkipFrame{};
        doc_.hasObjects = true;
        doc_.objectsIsArray = !isObject;
        doc_.objects.clear();
        if (isObject) return SkipFrame{};
        return ObjectListFrame{&doc_.objects};
    }
    Frame onOpen(ObjectListFrame& f, bool isObject) {
        RawObject& o = f.list->emplace_back();
        o.isObject = isObject;
        if (!isObject) return SkipFrame{};
        return ObjectFrame{&o};
    }
    Frame onOpen(ComponentListFrame& f, bool isObject) {
        RawComponent& c = f.list->emplace_back();
        c.isObject = isObject;
        if (!isObject) return SkipFrame{};
        return ComponentFrame{&c};
    }
    Frame onOpen(ObjectFrame& f, bool isObject) {
        RawObject& o = *f.obj;
        if (RawVec3* x = vecSlot(o, f.key)) {
            *x = RawVec3{!isObject, 0, {}};
            if (isObject) return SkipFrame{};
            return VecFrame{x};
        }
        switch (f.key) {
            case RawObject::Children:
                o.childrenIsArray = !isObject;
                o.children.clear();
                if (isObject) return SkipFrame{};
                return ObjectListFrame{&o.children};
            case RawObject::Components:
                o.componentsIsArray = !isObject;
                o.components.clear();
                if (isObject) return SkipFrame{};
                return ComponentListFrame{&o.components};
            case RawObject::Name: o.name.isString = false; break;
            case RawObject::Tag: o.tag.isString = false; break;
            case RawObject::Active: o.activeIsBool = false; break;
            default: break;
        }
        return SkipFrame{};
    }
    Frame onOpen(ComponentFrame& f, bool isObject) {
        if (!f.field) {
            f.comp->cls.isString = false;
            return SkipFrame{};
        }
        *f.field = isObject ? json::object() : json::array();
        return CaptureFrame{f.field, {}};
    }
    Frame onOpen(CaptureFrame& f, bool isObject) {
        return CaptureFrame{captureSlot(f, isObject ? json::object() : json::array()), {}};
    }
    Frame onOpen(VecFrame& f, bool) {
        f.vec->ok = false;
        return SkipFrame{};
    }
    Frame onOpen(SkipFrame&, bool) { return SkipFrame{}; }

    bool leaf(const Scalar& v) {
        if (stack_.empty()) return true;  // the document itself: not an object
        std::visit([&](auto& f) { onLeaf(f, v); }, stack_.back());
        return true;
    }

    bool open(bool isObject) {
        if (stack_.size() >= kMaxNesting) {
            tooDeep_ = true;
            return false;
        }
        if (stack_.empty()) {
            doc_.isObject = isObject;
            stack_.push_back(isObject ? Frame(DocFrame{}) : Frame(SkipFrame{}));
            return true;
        }
        // Made before the push, which may move the frame on top.
        Frame child = std::visit([&](auto& f) { return onOpen(f, isObject); }, stack_.back());
        stack_.push_back(std::move(child));
        return true;
    }

    bool close() {
        if (auto* f = std::get_if<VecFrame>(&stack_.back())) {
            RawVec3& x = *f->vec;
            x.ok = x.ok && x.count == 3 && x.v.finite();
        }
        stack_.pop_back();
        return true;
    }

    RawDoc& doc_;
    std::vector<Frame> stack_;
    bool tooDeep_ = false;
};

// Replays a document simdjson has parsed as the JSON library's parser
// events, in document order (duplicate keys included). Returns false where
// the reader stops (nesting too deep).
bool feedEvents(simdjson::dom::element e, OutlineReader& r) {
    using T = simdjson::dom::element_type;
    switch (e.type()) {
        case T::OBJECT: {
            if (!r.start_object(0)) return false;
            for (simdjson::dom::key_value_pair kv : simdjson::dom::object(e)) {
                std::string key(kv.key);
                r.key(key);
                if (!feedEvents(kv.value, r)) return false;
            }
            return r.end_object();
        }
        case T::ARRAY:
            if (!r.start_array(0)) return false;
            for (simdjson::dom::element v : simdjson::dom::array(e))
                if (!feedEvents(v, r)) return false;
            return r.end_array();
        case T::INT64: {
            // The JSON library reads a number without a sign as unsigned.
            int64_t v = int64_t(e);
            return v >= 0 ? r.number_unsigned(uint64_t(v)) : r.number_integer(v);
        }
        case T::UINT64: return r.number_unsigned(uint64_t(e));
        case T::DOUBLE: {
            std::string unused;
            return r.number_float(double(e), unused);
        }
        case T::STRING: {
            std::string v{std::string_view(e)};
            return r.string(v);
        }
        case T::BOOL: return r.boolean(bool(e));
        case T::NULL_VALUE: return r.null();
    }
    return true;
}

struct PendingField {
    Component* comp;
    const FieldInfo* field;
    const json* value;
    std::string where;  // object path
};

struct LoadError {
    std::string message;
};

class Loader {
public:
    Loader(Scene& scene, const ClassRegistry& classes, std::string source)
        : scene_(scene), classes_(classes), source_(std::move(source)) {}

    StagedScene run(std::string_view text) {
        StagedScene out;
        OutlineReader reader(doc_);
        // Deeper than the reader takes is left to the fallback, which says so.
        simdjson::dom::parser fast;
        simdjson::dom::element root;
        const bool parsed = fast.allocate(text.size(), kMaxNesting + 1) == simdjson::SUCCESS &&
                            fast.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS;
        const bool read = parsed ? feedEvents(root, reader)
                                 : json::sax_parse(text.data(), text.data() + text.size(), &reader);
        if (!read) {
            if (reader.tooDeep()) {
                out.error = source_ + ": nested deeper than " + std::to_string(kMaxNesting) +
                            " levels of JSON; refused";
                return out;
            }
            // Parse again with exceptions only to get the position.
            try {
                json again = json::parse(text);
                (void)again;
            } catch (const json::exception& e) {
                // Syntax errors and numbers out of range (1e999) alike.
                out.error = source_ + ": malformed JSON: " + e.what();
                return out;
            }
            out.error = source_ + ": malformed JSON";
            return out;
        }
        try {
            if (!doc_.isObject || !doc_.hasObjects || !doc_.objectsIsArray)
                fail("", "", "expected an object with an \"objects\" array");
            if (doc_.minUnknown) fail("", "", "unknown key \"" + *doc_.minUnknown + "\"");
            for (RawObject& o : doc_.objects) roots_.push_back(makeObject(o, nullptr, ""));
            for (const PendingField& p : pending_) assign(p);
        } catch (const LoadError& e) {
            scene_.discardStaged(staged_);
            out.error = e.message;
            return out;
        }
        out.roots = std::move(roots_);
        return out;
    }

private:
    [[noreturn]] void fail(const std::string& where, const std::string& field, const std::string& msg) {
        std::string m = source_;
        if (!where.empty()) m += ": object " + where;
        if (!field.empty()) m += ": field " + field;
        throw LoadError{m + ": " + msg};
    }

    static bool readVec3(const json& j, Vec3& out) {
        if (!j.is_array() || j.size() != 3) return false;
        for (auto& e : j)
            if (!e.is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return out.finite();
    }

    SceneObject* makeObject(RawObject& j, SceneObject* parent, const std::string& parentPath) {
        using K = RawObject::Key;
        if (!j.isObject) fail(parentPath.empty() ? "/" : parentPath, "", "expected an object");
        if (!j.present(K::Name) || !j.name.isString)
            fail(parentPath.empty() ? "/" : parentPath, "name", "every object needs a string name");
        const std::string& name = j.name.text;
        if (name.empty() || name.find('/') != std::string::npos || name.find(':') != std::string::npos)
            fail(parentPath + "/" + name, "name", "a name must be non-empty, without '/' or ':'");
        std::string path = parentPath + "/" + name;
        SceneObject& obj = scene_.createObject(name, parent);
        if (!parent) staged_.push_back(&obj);
        // Keys in alphabetical order, as a document's keys would be visited;
        // an unknown key is refused where it would sort.
        auto reach = [&](const char* k) {
            if (j.minUnknown && *j.minUnknown < k) fail(path, *j.minUnknown, "unknown key");
        };
        auto vec3 = [&](K key, const char* k, const RawVec3& v, void (Transform::*set)(Vec3)) {
            if (!j.present(key)) return;
            reach(k);
            if (!v.ok) fail(path, k, "expected [x, y, z] of finite numbers");
            (obj.transform().*set)(v.v);
        };
        if (j.present(K::Active)) {
            reach("active");
            if (!j.activeIsBool) fail(path, "active", "expected true or false");
            obj.setActive(j.active);
        }
        if (j.present(K::Children)) {
            reach("children");
            if (!j.childrenIsArray) fail(path, "children", "expected an array");
        }
        if (j.present(K::Components)) {
            reach("components");
            if (!j.componentsIsArray) fail(path, "components", "expected an array");
            for (RawComponent& c : j.components) makeComponent(c, obj, path);
        }
        vec3(K::Euler, "euler", j.euler, &Transform::setLocalEuler);
        vec3(K::Position, "position", j.position, &Transform::setLocalPosition);
        vec3(K::Scale, "scale", j.scale, &Transform::setLocalScale);
        if (j.present(K::Tag)) {
            reach("tag");
            if (!j.tag.isString) fail(path, "tag", "expected a string");
            obj.setTag(std::move(j.tag.text));
        }
        if (j.minUnknown) fail(path, *j.minUnknown, "unknown key");
        if (j.present(K::Children))
            for (RawObject& c : j.children) makeObject(c, &obj, path);
        return &obj;
    }

    void makeComponent(RawComponent& j, SceneObject& obj, const std::string& path) {
        if (!j.isObject || !j.hasClass || !j.cls.isString)
            fail(path, "components", "each component needs a \"class\" name");
        const std::string& cls = j.cls.text;
        const ClassInfo* info = classes_.find(cls);
        if (!info) fail(path, "components", "unknown component class \"" + cls + "\"");
        if (!info->make) fail(path, "components", "component class \"" + cls + "\" cannot be created");
        Component& c = scene_.addComponent(obj, *info);
        // Fields in alphabetical order (the collider needs its mesh before its
        // shape); of duplicate keys the last one counts.
        auto& keys = j.keys;
        if (keys.size() > 1)
            std::stable_sort(keys.begin(), keys.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < keys.size(); ++i) {
            if (i + 1 < keys.size() && keys[i + 1].first == keys[i].first) continue;
            const std::string& k = keys[i].first;
            const json& v = keys[i].second;
            if (k == "enabled") {
                if (!v.is_boolean()) fail(path, cls + ".enabled", "expected true or false");
                c.setEnabled(v.get<bool>());
                continue;
            }
            const FieldInfo* f = info->field(k);
            if (!f) fail(path, cls + "." + k, "unknown field of " + cls);
            pending_.push_back({&c, f, &v, path});
        }
    }

    SceneObject* resolvePath(std::string_view p) const {
        // Staged objects first, then the objects that survived the last load.
        if (p.empty() || p[0] != '/') return nullptr;
        std::string_view rest = p.substr(1);
        size_t slash = rest.find('/');
        std::string_view first = rest.substr(0, slash);
        for (SceneObject* r : staged_) {
            if (r->name() != first) continue;
            SceneObject* cur = r;
            std::string_view tail = slash == std::string_view::npos ? "" : rest.substr(slash + 1);
            while (cur && !tail.empty()) {
                size_t s = tail.find('/');
                cur = cur->childNamed(tail.substr(0, s));
                tail = s == std::string_view::npos ? "" : tail.substr(s + 1);
            }
            if (cur) return cur;
        }
        return scene_.findPath(p);
    }

    Value objectRef(const json& v, const std::string& where, const std::string& field) {
        if (v.is_null()) return Value();
        if (!v.is_string()) fail(where, field, "expected an object path or null");
        std::string p = v.get<std::string>();
        SceneObject* o = resolvePath(p);
        if (!o) fail(where, field, "reference to nothing: \"" + p + "\"");
        return Value(o->ref());
    }

    Value componentRef(const json& v, const std::string& cls, const std::string& where,
                       const std::string& field) {
        if (v.is_null()) return Value();
        if (!v.is_string()) fail(where, field, "expected a component path or null");
        std::string p = v.get<std::string>();
        std::string objPath = p, want = cls;
        if (auto colon = p.find(':'); colon != std::string::npos) {
            objPath = p.substr(0, colon);
            want = p.substr(colon + 1);
        }
        SceneObject* o = resolvePath(objPath);
        if (!o) fail(where, field, "reference to nothing: \"" + objPath + "\"");
        Component* c = o->componentOfKind(want);
        if (!c) fail(where, field, "no " + want + " component on \"" + objPath + "\"");
        if (!cls.empty() && want != cls) {
            const ClassInfo* ci = c->classInfo();
            bool ok = ci && std::find(ci->kinds.begin(), ci->kinds.end(), cls) != ci->kinds.end();
            if (!ok) fail(where, field, "\"" + p + "\" is not a " + cls);
        }
        return Value(c->ref());
    }

    Value bindings(const json& v, const std::string& where, const std::string& field) {
        if (!v.is_array()) fail(where, field, "expected an array of bindings");
        ValueList out;
        for (const json& b : v) {
            if (!b.is_object() || !b.contains("target") || !b.contains("op") || !b["op"].is_string())
                fail(where, field, "a binding needs \"target\" and \"op\"");
            for (auto& [k, x] : b.items())
                if (k != "target" && k != "op" && k != "arg")
                    fail(where, field, "unknown binding key \"" + k + "\"");
            std::string op = b["op"].get<std::string>();
            if (!b["target"].is_string()) fail(where, field, "a binding's target must be a path");
            std::string tp = b["target"].get<std::string>();
            Value target;
            if (tp.find(':') != std::string::npos) {
                target = componentRef(b["target"], "", where, field);
            } else {
                // No class named: the first component on the object with that operation.
                SceneObject* o = resolvePath(tp);
                if (!o) fail(where, field, "reference to nothing: \"" + tp + "\"");
                for (auto& c : o->components())
                    if (c->classInfo() && c->classInfo()->op(op)) {
                        target = Value(c->ref());
                        break;
                    }
                if (target.isNull()) fail(where, field, "no operation \"" + op + "\" on any component of \"" + tp + "\"");
            }
            Component* c = target.as<AnyCompRef>()->get();
            const OpInfo* info = c && c->classInfo() ? c->classInfo()->op(op) : nullptr;
            if (!info) fail(where, field, "no operation \"" + op + "\" on " + std::string(c->className()));
            Value arg;
            if (b.contains("arg")) {
                const json& a = b["arg"];
                if (!a.is_number_integer()) fail(where, field, "a binding's arg must be an integer");
                int64_t i = a.get<int64_t>();
                if (i < INT32_MIN || i > INT32_MAX) fail(where, field, "arg out of 32-bit range");
                arg = Value(i);
            }
            if (info->takesInt != !arg.isNull())
                fail(where, field,
                     "operation \"" + op + (info->takesInt ? "\" needs an integer arg" : "\" takes no arg"));
            out.push_back(ValueList{target, Value(op), arg});
        }
        return Value(std::move(out));
    }

    static Value plain(const json& v) {
        if (v.is_boolean()) return Value(v.get<bool>());
        if (v.is_number_integer()) return Value(v.get<int64_t>());
        if (v.is_number()) return Value(v.get<double>());
        if (v.is_string()) return Value(v.get<std::string>());
        if (v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number())
            return Value(Vec3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
        return Value();
    }

    void assign(const PendingField& p) {
        const FieldInfo& f = *p.field;
        const json& v = *p.value;
        std::string fname = std::string(p.comp->className()) + "." + f.name;
        Value val;
        switch (f.kind) {
            case FieldKind::Object: val = objectRef(v, p.where, fname); break;
            case FieldKind::Component: val = componentRef(v, f.refClass, p.where, fname); break;
            case FieldKind::ObjectList:
            case FieldKind::ComponentList: {
                if (!v.is_array()) fail(p.where, fname, "expected an array");
                ValueList l;
                for (size_t i = 0; i < v.size(); ++i) {
                    std::string fi = fname + "[" + std::to_string(i) + "]";
                    l.push_back(f.kind == FieldKind::ObjectList ? objectRef(v[i], p.where, fi)
                                                                : componentRef(v[i], f.refClass, p.where, fi));
                }
                val = Value(std::move(l));
                break;
            }
            case FieldKind::Bindings: val = bindings(v, p.where, fname); break;
            case FieldKind::Vec3:
                if (Vec3 x; readVec3(v, x)) val = Value(x);
                else fail(p.where, fname, "expected [x, y, z] of finite numbers");
                break;
            default: val = plain(v); break;
        }
        std::string err = f.set(*p.comp, val);
        if (!err.empty()) fail(p.where, fname, err);
    }

    Scene& scene_;
    const ClassRegistry& classes_;
    std::string source_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> staged_;
    std::vector<PendingField> pending_;
    RawDoc doc_;  // the outline; pending_ points into it
};

}  // namespace

StagedScene stageSceneText(Scene& scene, const ClassRegistry& classes, std::string_view json,
                           const std::string& sourceName) {
    return Loader(scene, classes, sourceName).run(json);
}

StagedScene stageSceneFile(Scene& scene, const ClassRegistry& classes, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, path + ": cannot read the scene file"};
    std::stringstream ss;
    ss << in.rdbuf();
    return stageSceneText(scene, classes, ss.str(), path);
}

}  // namespace rw
