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

#include "engine/scene_loader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

using nlohmann::json;

namespace {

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
        json doc = json::parse(text, nullptr, false);
        if (doc.is_discarded()) {
            // Parse again with exceptions only to get the position.
            try {
                json again = json::parse(text);
                (void)again;
            } catch (const json::parse_error& e) {
                out.error = source_ + ": malformed JSON: " + e.what();
                return out;
            }
            out.error = source_ + ": malformed JSON";
            return out;
        }
        try {
            if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
                fail("", "", "expected an object with an \"objects\" array");
            for (auto& [k, v] : doc.items())
                if (k != "objects") fail("", "", "unknown key \"" + k + "\"");
            for (const json& o : doc["objects"]) roots_.push_back(makeObject(o, nullptr, ""));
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

    SceneObject* makeObject(const json& j, SceneObject* parent, const std::string& parentPath) {
        if (!j.is_object()) fail(parentPath.empty() ? "/" : parentPath, "", "expected an object");
        if (!j.contains("name") || !j["name"].is_string())
            fail(parentPath.empty() ? "/" : parentPath, "name", "every object needs a string name");
        std::string name = j["name"].get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos || name.find(':') != std::string::npos)
            fail(parentPath + "/" + name, "name", "a name must be non-empty, without '/' or ':'");
        std::string path = parentPath + "/" + name;
        SceneObject& obj = scene_.createObject(name, parent);
        if (!parent) staged_.push_back(&obj);
        for (auto& [k, v] : j.items()) {
            if (k == "name") continue;
            if (k == "tag") {
                if (!v.is_string()) fail(path, k, "expected a string");
                obj.setTag(v.get<std::string>());
            } else if (k == "active") {
                if (!v.is_boolean()) fail(path, k, "expected true or false");
                obj.setActive(v.get<bool>());
            } else if (k == "position" || k == "euler" || k == "scale") {
                Vec3 x;
                if (!readVec3(v, x)) fail(path, k, "expected [x, y, z] of finite numbers");
                if (k == "position") obj.transform().setLocalPosition(x);
                else if (k == "euler") obj.transform().setLocalEuler(x);
                else obj.transform().setLocalScale(x);
            } else if (k == "components") {
                if (!v.is_array()) fail(path, k, "expected an array");
                for (const json& c : v) makeComponent(c, obj, path);
            } else if (k == "children") {
                if (!v.is_array()) fail(path, k, "expected an array");
            } else {
                fail(path, k, "unknown key");
            }
        }
        if (j.contains("children"))
            for (const json& c : j["children"]) makeObject(c, &obj, path);
        return &obj;
    }

    void makeComponent(const json& j, SceneObject& obj, const std::string& path) {
        if (!j.is_object() || !j.contains("class") || !j["class"].is_string())
            fail(path, "components", "each component needs a \"class\" name");
        std::string cls = j["class"].get<std::string>();
        const ClassInfo* info = classes_.find(cls);
        if (!info) fail(path, "components", "unknown component class \"" + cls + "\"");
        if (!info->make) fail(path, "components", "component class \"" + cls + "\" cannot be created");
        Component& c = scene_.addComponent(obj, *info);
        for (auto& [k, v] : j.items()) {
            if (k == "class") continue;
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
