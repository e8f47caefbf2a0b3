// REF grammar:
//   /A/B/C      an object by its path of names (survivors of loads too)
//   ~Name       the first active object with that name
//   #Tag        the first object with that tag; #Tag! the first active one
//   Comp        the latest instance of a component class; Comp@i the i-th
//               in scene order
//   REF:Class   the component of that class on REF's object
//   REF.field   a component's field, REF.field[i] an entry of a list field;
//               a field that refers to an object or component is a REF too

#include <cctype>
#include <cstring>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/driver/driver_impl.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

namespace {

// Reads up to the next ':' '.' or '[' (or the end).
std::string takeSegment(const std::string& s, size_t& i, const char* stops) {
    size_t start = i;
    while (i < s.size() && !std::strchr(stops, s[i])) ++i;
    return s.substr(start, i - start);
}

// The reference's first segment: an object by path, name or tag, or a
// component by its class (and index).
Target resolveHead(Engine& engine, const std::string& ref, size_t& i) {
    Scene& scene = engine.scene();
    Target t;
    char head = ref[0];
    if (head == '/') {
        std::string path = takeSegment(ref, i, ":.[");
        t.obj = scene.findPath(path);
        if (!t.obj) throw DriverError("no object at " + path);
    } else if (head == '~') {
        ++i;
        std::string name = takeSegment(ref, i, ":.[");
        t.obj = scene.findNamed(name);
        if (!t.obj) throw DriverError("no active object named " + name);
    } else if (head == '#') {
        ++i;
        std::string tag = takeSegment(ref, i, ":.[");
        bool activeOnly = !tag.empty() && tag.back() == '!';
        if (activeOnly) tag.pop_back();
        t.obj = activeOnly ? scene.findWithTag(tag) : scene.findAnyWithTag(tag);
        if (!t.obj) throw DriverError(std::string("no ") + (activeOnly ? "active " : "") + "object tagged " + tag);
    } else if (std::isalpha(static_cast<unsigned char>(head)) || head == '_') {
        std::string cls = takeSegment(ref, i, ":.[@");
        if (!engine.classes().find(cls)) throw DriverError("no component class " + cls);
        if (i < ref.size() && ref[i] == '@') {
            ++i;
            std::string idx = takeSegment(ref, i, ":.[");
            int64_t n = parseInt(idx, 0, INT32_MAX, "instance index");
            auto all = scene.instancesOf(cls);
            if (n >= int64_t(all.size()))
                throw DriverError(cls + "@" + idx + ": only " + std::to_string(all.size()) + " instances");
            t.comp = all[size_t(n)];
        } else {
            t.comp = scene.latestOf(cls);
            if (!t.comp) throw DriverError("no instance of " + cls);
        }
        t.obj = &t.comp->object();
    } else {
        throw DriverError("bad reference " + ref);
    }
    return t;
}

// One step past the head: ":Class", ".field" or "[i]".
void step(Target& t, const std::string& ref, size_t& i) {
    char c = ref[i++];
    if (c == ':') {
        std::string cls = takeSegment(ref, i, ":.[");
        if (t.isValue || !t.obj) throw DriverError(ref + ": ':' needs an object");
        Component* comp = t.obj->componentOfKind(cls);
        if (!comp) throw DriverError("no " + cls + " component on " + t.obj->path());
        t.comp = comp;
    } else if (c == '.') {
        std::string field = takeSegment(ref, i, ":.[");
        if (t.isValue || !t.comp) throw DriverError(ref + ": '." + field + "' needs a component");
        const FieldInfo* f = t.comp->classInfo() ? t.comp->classInfo()->field(field) : nullptr;
        if (!f) throw DriverError(std::string(t.comp->className()) + " has no field " + field);
        Value v = f->get(*t.comp);
        t = Target{};
        t.isValue = true;
        t.value = std::move(v);
    } else if (c == '[') {
        size_t close = ref.find(']', i);
        if (close == std::string::npos) throw DriverError(ref + ": missing ']'");
        int64_t n = parseInt(ref.substr(i, close - i), 0, INT32_MAX, "index");
        i = close + 1;
        auto* list = t.isValue ? t.value.as<ValueList>() : nullptr;
        if (!list) throw DriverError(ref + ": [i] needs a list field");
        if (n >= int64_t(list->size()))
            throw DriverError(ref + ": index " + std::to_string(n) + " past the end (" +
                              std::to_string(list->size()) + " entries)");
        Value v = (*list)[size_t(n)];
        t.value = std::move(v);
    } else {
        throw DriverError("bad reference " + ref);
    }
}

// A field that refers to an object or component is itself a REF; one
// that was never set reads as null, unlike one whose target went.
void followReference(Target& t, const std::string& ref) {
    if (!t.isValue) return;
    auto* o = t.value.as<ObjectRef>();
    auto* cr = t.value.as<AnyCompRef>();
    if ((o && !o->isSet()) || (cr && !cr->isSet())) {
        t.value = Value();
    } else if (o) {
        SceneObject* obj = o->get();
        if (!obj) throw DriverError(ref + ": refers to an object that is gone");
        t = Target{};
        t.obj = obj;
    } else if (cr) {
        Component* comp = cr->get();
        if (!comp) throw DriverError(ref + ": refers to a component that is gone");
        t = Target{};
        t.comp = comp;
        t.obj = &comp->object();
    }
}

}  // namespace

Target Driver::Impl::resolve(const std::string& ref) {
    if (ref.empty()) throw DriverError("empty reference");
    size_t i = 0;
    Target t = resolveHead(engine, ref, i);
    while (i < ref.size()) {
        step(t, ref, i);
        followReference(t, ref);
    }
    return t;
}

SceneObject& Driver::Impl::resolveObject(const std::string& ref) {
    Target t = resolve(ref);
    if (!t.obj) throw DriverError(ref + " is not an object");
    return *t.obj;
}

Component& Driver::Impl::resolveComponent(const std::string& ref) {
    Target t = resolve(ref);
    if (!t.comp) throw DriverError(ref + " is not a component (add :Class)");
    return *t.comp;
}

}  // namespace rw
