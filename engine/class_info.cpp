/*
 * Does the untemplated work behind component declarations: checking values for float and vector
 * fields, finding declarations by name and storing the registered classes. The registry owns each
 * ClassInfo, and lookups hand out plain pointers, null for an unknown name.
 */
#include "engine/class_info.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace rw {

namespace detail {

Value latestRef(const Component& c, std::string_view className) {
    Component* latest = c.engine().scene().latestOf(className);
    // With no instance in the scene, the field reads as an empty reference.
    return Value(latest ? latest->ref() : AnyCompRef());
}

std::string FieldTraits<float>::set(float& f, const Value& v) {
    double d;
    if (!v.number(d)) return "expected a number";
    if (!std::isfinite(d)) return "expected a finite number";
    f = float(d);
    return {};
}

std::string FieldTraits<Vec3>::set(Vec3& f, const Value& v) {
    if (auto* x = v.as<Vec3>()) {
        if (!x->finite()) return "expected finite numbers";
        f = *x;
        return {};
    }
    return "expected [x, y, z]";
}

}  // namespace detail

const FieldInfo* ClassInfo::field(std::string_view n) const {
    // The first match wins, so the order of declaration, base() calls included, decides between
    // equal names.
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* ClassInfo::op(std::string_view n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const RoutineInfo* ClassInfo::routine(std::string_view n) const {
    for (auto& r : routines)
        if (r.name == n) return &r;
    return nullptr;
}

void ClassRegistry::insert(std::unique_ptr<ClassInfo> info) {
    assert(!classes_.count(info->name) && "component class registered twice");
    std::string name = info->name;
    classes_[name] = std::move(info);
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(std::string(name));
    return it == classes_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [k, v] : classes_) out.push_back(k);
    // The hash map has no fixed order; sorting gives callers the same list each time.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace rw
