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
// The text is parsed by simdjson into its compact read-only document,
// which the walk below reads directly; a text simdjson refuses (it is
// stricter about huge integers and a byte-order mark, and refuses nesting
// past kMaxNesting) goes through the JSON library instead, so what is
// accepted and every message stay the same. The walk visits an object's
// keys in alphabetical order, the last of duplicate keys counting, so the
// same error is reported first whichever parser read the text; malformed
// JSON anywhere is reported before any other error. A file nested deeper
// than 128 levels of JSON (objects and arrays) is refused.

#include "engine/scene_loader.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <simdjson.h>
#include <sstream>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/safe_file.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

using nlohmann::json;

namespace {

// Deeper files are refused: the walk and the scene's own tree steps recurse
// once per level, and no authored scene comes near this.
constexpr size_t kMaxNesting = kMaxSceneNesting;

// One JSON value of simdjson's document. Numbers convert as the JSON
// library's get<T>() would.
class FastNode {
public:
    FastNode() = default;
    explicit FastNode(simdjson::dom::element e) : e_(e) {}
    using Type = simdjson::dom::element_type;

    bool isObject() const { return e_.type() == Type::OBJECT; }
    bool isArray() const { return e_.type() == Type::ARRAY; }
    bool isString() const { return e_.type() == Type::STRING; }
    bool isBool() const { return e_.type() == Type::BOOL; }
    bool isNull() const { return e_.type() == Type::NULL_VALUE; }
    bool isInteger() const { return e_.type() == Type::INT64 || e_.type() == Type::UINT64; }
    bool isNumber() const { return isInteger() || e_.type() == Type::DOUBLE; }
    std::string_view str() const { return std::string_view(e_); }
    bool boolean() const { return bool(e_); }
    int64_t integer() const {
        return e_.type() == Type::INT64 ? int64_t(e_) : static_cast<int64_t>(uint64_t(e_));
    }
    template <class T>
    T number() const {
        switch (e_.type()) {
            case Type::INT64: return static_cast<T>(int64_t(e_));
            case Type::UINT64: return static_cast<T>(uint64_t(e_));
            default: return static_cast<T>(double(e_));
        }
    }
    size_t size() const { return simdjson::dom::array(e_).size(); }
    template <class F>
    void each(F&& f) const {
        for (simdjson::dom::element v : simdjson::dom::array(e_)) f(FastNode(v));
    }
    // The keys in alphabetical order, of duplicates the last.
    std::vector<std::pair<std::string_view, FastNode>> keys() const {
        std::vector<std::pair<std::string_view, FastNode>> out;
        keys(out);
        return out;
    }
    // The same into `out`, whose room is kept from one object to the next.
    void keys(std::vector<std::pair<std::string_view, FastNode>>& out) const {
        simdjson::dom::object o(e_);
        out.clear();
        // Insertion sort: stable, and no buffer for the few keys an object has.
        for (simdjson::dom::key_value_pair kv : o) {
            out.emplace_back(kv.key, FastNode(kv.value));
            for (size_t i = out.size() - 1; i > 0 && out[i].first < out[i - 1].first; --i) std::swap(out[i], out[i - 1]);
        }
        size_t w = 0;
        for (size_t i = 0; i < out.size(); ++i) {
            if (i + 1 < out.size() && out[i + 1].first == out[i].first) continue;
            out[w++] = out[i];
        }
        out.resize(w);
    }

private:
    simdjson::dom::element e_;
};

// The same over the JSON library's document, whose objects already hold
// each key once, in order.
class SlowNode {
public:
    SlowNode() = default;
    explicit SlowNode(const json& j) : j_(&j) {}

    bool isObject() const { return j_->is_object(); }
    bool isArray() const { return j_->is_array(); }
    bool isString() const { return j_->is_string(); }
    bool isBool() const { return j_->is_boolean(); }
    bool isNull() const { return j_->is_null(); }
    bool isInteger() const { return j_->is_number_integer(); }
    bool isNumber() const { return j_->is_number(); }
    std::string_view str() const { return j_->get_ref<const std::string&>(); }
    bool boolean() const { return j_->get<bool>(); }
    int64_t integer() const { return j_->get<int64_t>(); }
    template <class T>
    T number() const {
        return j_->get<T>();
    }
    size_t size() const { return j_->size(); }
    template <class F>
    void each(F&& f) const {
        for (const json& v : *j_) f(SlowNode(v));
    }
    std::vector<std::pair<std::string_view, SlowNode>> keys() const {
        std::vector<std::pair<std::string_view, SlowNode>> out;
        keys(out);
        return out;
    }
    void keys(std::vector<std::pair<std::string_view, SlowNode>>& out) const {
        out.clear();
        for (auto& [k, v] : j_->items()) out.emplace_back(k, SlowNode(v));
    }

private:
    const json* j_ = nullptr;
};

// Stops the JSON library's parse at the first container past kMaxNesting.
class DepthCheck final : public nlohmann::json_sax<json> {
public:
    bool tooDeep = false;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool key(string_t&) override { return true; }
    bool start_object(std::size_t) override { return open(); }
    bool start_array(std::size_t) override { return open(); }
    bool end_object() override { return --depth_, true; }
    bool end_array() override { return --depth_, true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    bool open() {
        if (depth_ >= kMaxNesting) return !(tooDeep = true);
        ++depth_;
        return true;
    }
    size_t depth_ = 0;
};

struct LoadError {
    std::string message;
};

template <class Node>
class Loader {
public:
    Loader(Scene& scene, const ClassRegistry& classes, const std::string& source)
        : scene_(scene), classes_(classes), source_(source) {}

    StagedScene run(Node doc) {
        StagedScene out;
        try {
            std::optional<Node> objects;
            std::optional<std::string_view> unknown;
            if (doc.isObject())
                for (auto& [k, v] : doc.keys()) {
                    if (k == "objects") objects = v;
                    else if (!unknown) unknown = k;
                }
            if (!doc.isObject() || !objects || !objects->isArray())
                fail("", "", "expected an object with an \"objects\" array");
            if (unknown) fail("", "", "unknown key \"" + std::string(*unknown) + "\"");
            objects->each([&](Node o) { roots_.push_back(makeObject(o, nullptr)); });
            for (const Pending& p : pending_) assign(p);
        } catch (const LoadError& e) {
            scene_.discardStaged(staged_);
            out.error = e.message;
            return out;
        }
        out.roots = std::move(roots_);
        return out;
    }

private:
    struct Pending {
        Component* comp;
        const FieldInfo* field;
        Node value;
    };
    // A field's name in messages ("Probe.list[1]"), made only for one.
    struct FieldName {
        const Pending& p;
        int index = -1;
        std::string text() const {
            std::string t = std::string(p.comp->className()) + "." + p.field->name;
            return index < 0 ? t : t + "[" + std::to_string(index) + "]";
        }
    };

    [[noreturn]] void fail(const std::string& where, const std::string& field, const std::string& msg) {
        std::string m = source_;
        if (!where.empty()) m += ": object " + where;
        if (!field.empty()) m += ": field " + field;
        throw LoadError{m + ": " + msg};
    }

    // An array of exactly three numbers, each finite as a float.
    static bool readVec3(Node j, Vec3& out) {
        if (!j.isArray() || j.size() != 3) return false;
        float c[3];
        int n = 0;
        bool numbers = true;
        j.each([&](Node e) {
            numbers = numbers && e.isNumber();
            if (numbers) c[n++] = e.template number<float>();
        });
        if (!numbers) return false;
        out = {c[0], c[1], c[2]};
        return out.finite();
    }

    SceneObject* makeObject(Node j, SceneObject* parent) {
        // Paths are made for messages only.
        auto parentPath = [&] { return parent ? parent->path() : std::string(); };
        auto orRoot = [](std::string p) { return p.empty() ? std::string("/") : p; };
        if (!j.isObject()) fail(orRoot(parentPath()), "", "expected an object");
        // Keys in alphabetical order; an unknown key is refused where it
        // would sort. A key's node is read only where the key is present.
        Node active, children, components, euler, name, position, scale, tag;
        std::optional<std::string_view> unknown;
        // One buffer per nesting level, kept between objects (a deque: a
        // deeper level's new buffer moves no shallower one).
        if (keyBuffers_.size() <= depth_) keyBuffers_.emplace_back();
        auto& keys = keyBuffers_[depth_];
        j.keys(keys);
        static constexpr std::string_view kKnown[] = {"active", "children", "components", "euler",
                                                      "name",   "position", "scale",      "tag"};
        Node* const slots[] = {&active, &children, &components, &euler, &name, &position, &scale, &tag};
        unsigned seen = 0;
        for (auto& [k, v] : keys) {
            size_t i = 0;
            while (i < std::size(kKnown) && kKnown[i] != k) ++i;
            if (i < std::size(kKnown)) {
                *slots[i] = v;
                seen |= 1u << i;
            } else if (!unknown) {
                unknown = k;
            }
        }
        auto present = [&](std::string_view k) {
            size_t i = 0;
            while (i < std::size(kKnown) && kKnown[i] != k) ++i;
            return i < std::size(kKnown) && (seen >> i & 1u);
        };
        if (!present("name") || !name.isString())
            fail(orRoot(parentPath()), "name", "every object needs a string name");
        const std::string nameText(name.str());
        if (nameText.empty() || nameText.find('/') != std::string::npos || nameText.find(':') != std::string::npos)
            fail(parentPath() + "/" + nameText, "name", "a name must be non-empty, without '/' or ':'");
        SceneObject& obj = scene_.createObject(nameText, parent);
        if (!parent) staged_.push_back(&obj);
        auto reach = [&](const char* k) {
            if (unknown && *unknown < k) fail(obj.path(), std::string(*unknown), "unknown key");
        };
        auto vec3 = [&](const char* k, Node v, void (Transform::*set)(Vec3)) {
            if (!present(k)) return;
            reach(k);
            Vec3 x;
            if (!readVec3(v, x)) fail(obj.path(), k, "expected [x, y, z] of finite numbers");
            (obj.transform().*set)(x);
        };
        if (present("active")) {
            reach("active");
            if (!active.isBool()) fail(obj.path(), "active", "expected true or false");
            obj.setActive(active.boolean());
        }
        if (present("children")) {
            reach("children");
            if (!children.isArray()) fail(obj.path(), "children", "expected an array");
        }
        if (present("components")) {
            reach("components");
            if (!components.isArray()) fail(obj.path(), "components", "expected an array");
            components.each([&](Node c) { makeComponent(c, obj); });
        }
        vec3("euler", euler, &Transform::setLocalEuler);
        vec3("position", position, &Transform::setLocalPosition);
        vec3("scale", scale, &Transform::setLocalScale);
        if (present("tag")) {
            reach("tag");
            if (!tag.isString()) fail(obj.path(), "tag", "expected a string");
            obj.setTag(std::string(tag.str()));
        }
        if (unknown) fail(obj.path(), std::string(*unknown), "unknown key");
        if (present("children")) {
            ++depth_;
            children.each([&](Node c) { makeObject(c, &obj); });
            --depth_;
        }
        return &obj;
    }

    void makeComponent(Node j, SceneObject& obj) {
        auto& keys = componentKeys_;
        keys.clear();
        if (j.isObject()) j.keys(keys);
        auto cls = std::find_if(keys.begin(), keys.end(), [](const auto& kv) { return kv.first == "class"; });
        if (!j.isObject() || cls == keys.end() || !cls->second.isString())
            fail(obj.path(), "components", "each component needs a \"class\" name");
        const std::string clsName(cls->second.str());
        const ClassInfo* info = classes_.find(clsName);
        if (!info) fail(obj.path(), "components", "unknown component class \"" + clsName + "\"");
        if (!info->make) fail(obj.path(), "components", "component class \"" + clsName + "\" cannot be created");
        Component& c = scene_.addComponent(obj, *info);
        // Fields in alphabetical order (the collider needs its mesh before its
        // shape).
        for (auto& [k, v] : keys) {
            if (k == "class") continue;
            if (k == "enabled") {
                if (!v.isBool()) fail(obj.path(), clsName + ".enabled", "expected true or false");
                c.setEnabled(v.boolean());
                continue;
            }
            const FieldInfo* f = info->field(std::string(k));
            if (!f) fail(obj.path(), clsName + "." + std::string(k), "unknown field of " + clsName);
            pending_.push_back({&c, f, v});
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
        return scene_.findPath(std::string(p));
    }

    [[noreturn]] void fail(const FieldName& f, const std::string& msg) {
        fail(f.p.comp->object().path(), f.text(), msg);
    }

    Value objectRef(Node v, const FieldName& field) {
        if (v.isNull()) return Value();
        if (!v.isString()) fail(field, "expected an object path or null");
        std::string_view p = v.str();
        SceneObject* o = resolvePath(p);
        if (!o) fail(field, "reference to nothing: \"" + std::string(p) + "\"");
        return Value(o->ref());
    }

    Value componentRef(Node v, const std::string& cls, const FieldName& field) {
        if (v.isNull()) return Value();
        if (!v.isString()) fail(field, "expected a component path or null");
        std::string p(v.str());
        std::string objPath = p, want = cls;
        if (auto colon = p.find(':'); colon != std::string::npos) {
            objPath = p.substr(0, colon);
            want = p.substr(colon + 1);
        }
        SceneObject* o = resolvePath(objPath);
        if (!o) fail(field, "reference to nothing: \"" + objPath + "\"");
        Component* c = o->componentOfKind(want);
        if (!c) fail(field, "no " + want + " component on \"" + objPath + "\"");
        if (!cls.empty() && want != cls) {
            const ClassInfo* ci = c->classInfo();
            bool ok = ci && std::find(ci->kinds.begin(), ci->kinds.end(), cls) != ci->kinds.end();
            if (!ok) fail(field, "\"" + p + "\" is not a " + cls);
        }
        return Value(c->ref());
    }

    Value bindings(Node v, const FieldName& field) {
        if (!v.isArray()) fail(field, "expected an array of bindings");
        ValueList out;
        v.each([&](Node b) {
            std::optional<Node> targetNode, opNode, argNode;
            if (b.isObject())
                for (auto& [k, x] : b.keys()) {
                    if (k == "target") targetNode = x;
                    else if (k == "op") opNode = x;
                    else if (k == "arg") argNode = x;
                }
            if (!b.isObject() || !targetNode || !opNode || !opNode->isString())
                fail(field, "a binding needs \"target\" and \"op\"");
            for (auto& [k, x] : b.keys())
                if (k != "target" && k != "op" && k != "arg")
                    fail(field, "unknown binding key \"" + std::string(k) + "\"");
            std::string op(opNode->str());
            if (!targetNode->isString()) fail(field, "a binding's target must be a path");
            std::string tp(targetNode->str());
            Value target;
            if (tp.find(':') != std::string::npos) {
                target = componentRef(*targetNode, "", field);
            } else {
                // No class named: the first component on the object with that operation.
                SceneObject* o = resolvePath(tp);
                if (!o) fail(field, "reference to nothing: \"" + tp + "\"");
                for (auto& c : o->components())
                    if (c->classInfo() && c->classInfo()->op(op)) {
                        target = Value(c->ref());
                        break;
                    }
                if (target.isNull())
                    fail(field, "no operation \"" + op + "\" on any component of \"" + tp + "\"");
            }
            Component* c = target.as<AnyCompRef>()->get();
            const OpInfo* info = c && c->classInfo() ? c->classInfo()->op(op) : nullptr;
            if (!info) fail(field, "no operation \"" + op + "\" on " + std::string(c->className()));
            Value arg;
            if (argNode) {
                if (!argNode->isInteger()) fail(field, "a binding's arg must be an integer");
                int64_t i = argNode->integer();
                if (i < INT32_MIN || i > INT32_MAX) fail(field, "arg out of 32-bit range");
                arg = Value(i);
            }
            if (info->takesInt != !arg.isNull())
                fail(field,
                     "operation \"" + op + (info->takesInt ? "\" needs an integer arg" : "\" takes no arg"));
            out.push_back(ValueList{target, Value(op), arg});
        });
        return Value(std::move(out));
    }

    static Value plain(Node v) {
        if (v.isBool()) return Value(v.boolean());
        if (v.isInteger()) return Value(v.integer());
        if (v.isNumber()) return Value(v.template number<double>());
        if (v.isString()) return Value(std::string(v.str()));
        if (Vec3 x; v.isArray() && v.size() == 3) {
            bool numbers = true;
            v.each([&](Node e) { numbers = numbers && e.isNumber(); });
            if (numbers) {
                float c[3];
                int n = 0;
                v.each([&](Node e) { c[n++] = e.template number<float>(); });
                x = {c[0], c[1], c[2]};
                return Value(x);
            }
        }
        return Value();
    }

    void assign(const Pending& p) {
        const FieldInfo& f = *p.field;
        Node v = p.value;
        const FieldName name{p};
        Value val;
        switch (f.kind) {
            case FieldKind::Object: val = objectRef(v, name); break;
            case FieldKind::Component: val = componentRef(v, f.refClass, name); break;
            case FieldKind::ObjectList:
            case FieldKind::ComponentList: {
                if (!v.isArray()) fail(name, "expected an array");
                ValueList l;
                int i = 0;
                v.each([&](Node e) {
                    const FieldName item{p, i++};
                    l.push_back(f.kind == FieldKind::ObjectList ? objectRef(e, item)
                                                                : componentRef(e, f.refClass, item));
                });
                val = Value(std::move(l));
                break;
            }
            case FieldKind::Bindings: val = bindings(v, name); break;
            case FieldKind::Vec3:
                if (Vec3 x; readVec3(v, x)) val = Value(x);
                else fail(name, "expected [x, y, z] of finite numbers");
                break;
            default: val = plain(v); break;
        }
        std::string err = f.set(*p.comp, val);
        if (!err.empty()) fail(name, err);
    }

    Scene& scene_;
    const ClassRegistry& classes_;
    const std::string& source_;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> staged_;
    std::vector<Pending> pending_;
    std::deque<std::vector<std::pair<std::string_view, Node>>> keyBuffers_;  // by nesting level
    std::vector<std::pair<std::string_view, Node>> componentKeys_;
    size_t depth_ = 0;
};

}  // namespace

StagedScene stageSceneText(Scene& scene, const ClassRegistry& classes, std::string_view text,
                           const std::string& sourceName) {
    // The document must outlive the walk, whose pending fields point into it.
    simdjson::dom::parser fast;
    simdjson::dom::element root;
    if (fast.allocate(text.size(), kMaxNesting) == simdjson::SUCCESS &&
        fast.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS)
        return Loader<FastNode>(scene, classes, sourceName).run(FastNode(root));

    DepthCheck depth;
    if (!json::sax_parse(text.data(), text.data() + text.size(), &depth) && depth.tooDeep)
        return {{}, sourceName + ": nested deeper than " + std::to_string(kMaxNesting) + " levels of JSON; refused"};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        // Syntax errors and numbers out of range (1e999) alike.
        return {{}, sourceName + ": malformed JSON: " + e.what()};
    }
    return Loader<SlowNode>(scene, classes, sourceName).run(SlowNode(doc));
}

StagedScene stageSceneFile(Scene& scene, const ClassRegistry& classes, const std::string& path) {
    FileRead f = readFileLimited(path, kMaxSceneFileBytes);
    if (!f.ok()) return {{}, f.error + "; cannot read the scene file"};
    return stageSceneText(scene, classes, f.bytes, path);
}

}  // namespace rw
