#pragma once
// Each component class declares its fields, public operations and delayed
// routines once, by name. That one declaration serves the scene loader, the
// driver protocol and button bindings, so there is no second list to keep in
// step. Names are resolved once at the data boundary into typed calls.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/action_map.h"
#include "engine/engine_service.h"
#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/value.h"

namespace rw {

class Component;
class Engine;
class SceneObject;

// What kind of data a field holds, so the loader knows how to read it.
enum class FieldKind {
    Int,
    Float,
    Bool,
    String,
    Vec3,
    Object,         // a scene object reference
    Component,      // a component reference; `refClass` names the class
    ObjectList,     // array of scene object references
    ComponentList,  // array of component references of `refClass`
    Asset,          // a material or other asset, by name
    Bindings,       // a button's bound operations
};

// An asset (material, mesh) is referred to by name.
struct AssetRef {
    std::string name;
    bool operator==(const AssetRef&) const = default;
};

// Finds the component of a class on an object, for reference fields.
using ComponentFinder = std::function<AnyCompRef(SceneObject&, std::string_view className)>;

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::string refClass;  // for Component and ComponentList
    std::function<Value(const Component&)> get;
    // Returns an empty string on success, else what was wrong with the value.
    std::function<std::string(Component&, const Value&)> set;
};

struct OpInfo {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int32_t)> call;
};

struct RoutineInfo {
    std::string name;
    std::function<Routine(Component&)> start;
};

class ClassInfo {
public:
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    std::vector<RoutineInfo> routines;
    // Every class this one is a kind of (itself first), for lookups by class.
    std::vector<std::string> kinds;

    const FieldInfo* field(std::string_view n) const;
    const OpInfo* op(std::string_view n) const;
    const RoutineInfo* routine(std::string_view n) const;
};

namespace detail {

template <class F>
struct FieldTraits;

template <>
struct FieldTraits<int32_t> {
    static constexpr FieldKind kind = FieldKind::Int;
    static Value get(const int32_t& f) { return Value(int64_t(f)); }
    static std::string set(int32_t& f, const Value& v) {
        double d;
        if (!v.number(d) || d != double(int64_t(d))) return "expected an integer";
        if (d < -2147483648.0 || d > 2147483647.0) return "integer out of 32-bit range";
        f = int32_t(d);
        return {};
    }
};
template <>
struct FieldTraits<float> {
    static constexpr FieldKind kind = FieldKind::Float;
    static Value get(const float& f) { return Value(double(f)); }
    static std::string set(float& f, const Value& v);
};
template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static Value get(const bool& f) { return Value(f); }
    static std::string set(bool& f, const Value& v) {
        if (auto* b = v.as<bool>()) { f = *b; return {}; }
        return "expected true or false";
    }
};
template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static Value get(const std::string& f) { return Value(f); }
    static std::string set(std::string& f, const Value& v) {
        if (auto* s = v.as<std::string>()) { f = *s; return {}; }
        return "expected a string";
    }
};
template <>
struct FieldTraits<Vec3> {
    static constexpr FieldKind kind = FieldKind::Vec3;
    static Value get(const Vec3& f) { return Value(f); }
    static std::string set(Vec3& f, const Value& v);
};
template <>
struct FieldTraits<AssetRef> {
    static constexpr FieldKind kind = FieldKind::Asset;
    static Value get(const AssetRef& f) { return Value(f.name); }
    static std::string set(AssetRef& f, const Value& v) {
        if (auto* s = v.as<std::string>()) { f.name = *s; return {}; }
        return "expected an asset name";
    }
};
template <>
struct FieldTraits<ObjectRef> {
    static constexpr FieldKind kind = FieldKind::Object;
    static Value get(const ObjectRef& f) { return Value(f); }
    static std::string set(ObjectRef& f, const Value& v) {
        if (v.isNull()) { f = {}; return {}; }
        if (auto* r = v.as<ObjectRef>()) { f = *r; return {}; }
        return "expected an object reference";
    }
};
template <class T>
struct FieldTraits<CompRef<T>> {
    static constexpr FieldKind kind = FieldKind::Component;
    static Value get(const CompRef<T>& f) { return Value(f.any()); }
    // The loader has already checked that the target is a T.
    static std::string set(CompRef<T>& f, const Value& v) {
        if (v.isNull()) { f = {}; return {}; }
        if (auto* r = v.as<AnyCompRef>()) { f = CompRef<T>(*r); return {}; }
        return "expected a component reference";
    }
};
template <class E>
struct FieldTraits<std::vector<E>> {
    static constexpr FieldKind kind =
        FieldTraits<E>::kind == FieldKind::Object ? FieldKind::ObjectList : FieldKind::ComponentList;
    static_assert(FieldTraits<E>::kind == FieldKind::Object ||
                      FieldTraits<E>::kind == FieldKind::Component,
                  "lists hold object or component references");
    static Value get(const std::vector<E>& f) {
        ValueList out;
        for (auto& e : f) out.push_back(FieldTraits<E>::get(e));
        return Value(std::move(out));
    }
    static std::string set(std::vector<E>& f, const Value& v) {
        auto* l = v.as<ValueList>();
        if (!l) return "expected an array";
        std::vector<E> out(l->size());
        for (size_t i = 0; i < l->size(); ++i) {
            std::string err = FieldTraits<E>::set(out[i], (*l)[i]);
            if (!err.empty()) return std::string("[").append(std::to_string(i)).append("]: ").append(err);
        }
        f = std::move(out);
        return {};
    }
};

// A reference to the latest instance of a class in c's scene.
Value latestRef(const Component& c, std::string_view className);

template <class T>
struct RefClassOf { static std::string name() { return {}; } };
template <class T>
struct RefClassOf<CompRef<T>> { static std::string name() { return std::string(T::kClassName); } };
template <class T>
struct RefClassOf<std::vector<CompRef<T>>> {
    static std::string name() { return std::string(T::kClassName); }
};

}  // namespace detail

// Collects a class's declarations. `C` is the class being declared; members
// of its bases can be declared too.
template <class C>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class B, class F>
    ClassBuilder& field(std::string name, F B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        using T = detail::FieldTraits<F>;
        info_.fields.push_back(FieldInfo{
            std::move(name), T::kind, detail::RefClassOf<F>::name(),
            [member](const Component& c) { return T::get(static_cast<const C&>(c).*member); },
            [member](Component& c, const Value& v) { return T::set(static_cast<C&>(c).*member, v); }});
        return *this;
    }

    // A field read and written through accessors (a slider clamps its value).
    template <class B, class F>
    ClassBuilder& property(std::string name, F (B::*getter)() const, void (B::*setter)(F)) {
        static_assert(std::is_base_of_v<B, C>);
        using T = detail::FieldTraits<F>;
        info_.fields.push_back(FieldInfo{
            std::move(name), T::kind, detail::RefClassOf<F>::name(),
            [getter](const Component& c) { return T::get((static_cast<const C&>(c).*getter)()); },
            [setter](Component& c, const Value& v) {
                F tmp{};
                std::string err = T::set(tmp, v);
                if (err.empty()) (static_cast<C&>(c).*setter)(tmp);
                return err;
            }});
        return *this;
    }

    // The latest instance of class T in the component's scene (`Instance`,
    // `inst`): readable in its place among the fields, never set from a
    // scene file or the driver.
    template <class T>
    ClassBuilder& classRef(std::string name) {
        info_.fields.push_back(FieldInfo{
            std::move(name), FieldKind::Component, std::string(T::kClassName),
            [](const Component& c) { return detail::latestRef(c, T::kClassName); },
            [](Component&, const Value&) -> std::string { return "set by the class on creation, not authored"; }});
        return *this;
    }

    // A field with its own kind and conversion (button bindings).
    ClassBuilder& custom(FieldInfo info) {
        info_.fields.push_back(std::move(info));
        return *this;
    }

    template <class B>
    ClassBuilder& op(std::string name, void (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        info_.ops.push_back(
            OpInfo{std::move(name), false, [fn](Component& c, int32_t) { (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

    template <class B>
    ClassBuilder& op(std::string name, void (B::*fn)(int32_t)) {
        static_assert(std::is_base_of_v<B, C>);
        info_.ops.push_back(
            OpInfo{std::move(name), true, [fn](Component& c, int32_t a) { (static_cast<C&>(c).*fn)(a); }});
        return *this;
    }

    template <class B>
    ClassBuilder& routine(std::string name, Routine (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        info_.routines.push_back(
            RoutineInfo{std::move(name), [fn](Component& c) { return (static_cast<C&>(c).*fn)(); }});
        return *this;
    }

    // Declares that C is also a kind of B and takes B's declarations.
    template <class B>
    ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, C>);
        ClassInfo tmp;
        ClassBuilder<B> sub(tmp);
        B::declare(sub);
        for (auto& f : tmp.fields) info_.fields.push_back(std::move(f));
        for (auto& o : tmp.ops) info_.ops.push_back(std::move(o));
        for (auto& r : tmp.routines) info_.routines.push_back(std::move(r));
        info_.kinds.push_back(std::string(B::kClassName));
        for (auto& k : tmp.kinds) info_.kinds.push_back(k);
        return *this;
    }

private:
    ClassInfo& info_;
};

// The registry of every component class the engine can create by name,
// and of the game's input actions (engine/action_map.h).
class ClassRegistry {
public:
    ActionSet& actions() { return actions_; }
    const ActionSet& actions() const { return actions_; }
    // The engine's parts (engine/engine_service.h), made by every engine
    // started with this registry, in this order.
    void provide(ServiceProvider make) { services_.push_back(std::move(make)); }
    const std::vector<ServiceProvider>& services() const { return services_; }

    // The game's own notices, of a type the game defines (its flow points):
    // raise() reaches every listener added for that type, in the order added.
    template <class E>
    void listen(std::function<void(Engine&, const E&)> heard) {
        listeners_[std::type_index(typeid(E))].push_back(
            [heard = std::move(heard)](Engine& e, const void* notice) { heard(e, *static_cast<const E*>(notice)); });
    }
    template <class E>
    void raise(Engine& e, const E& notice) const {
        auto it = listeners_.find(std::type_index(typeid(E)));
        if (it == listeners_.end()) return;
        for (const auto& heard : it->second) heard(e, &notice);
    }

    template <class C>
    void add() {
        auto info = std::make_unique<ClassInfo>();
        info->name = std::string(C::kClassName);
        info->kinds.push_back(info->name);
        if constexpr (std::is_abstract_v<C>) {
            info->make = nullptr;
        } else {
            info->make = [] { return std::make_unique<C>(); };
        }
        ClassBuilder<C> b(*info);
        C::declare(b);
        insert(std::move(info));
    }

    const ClassInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    void insert(std::unique_ptr<ClassInfo> info);
    std::unordered_map<std::string, std::unique_ptr<ClassInfo>> classes_;
    ActionSet actions_;
    std::vector<ServiceProvider> services_;
    std::unordered_map<std::type_index, std::vector<std::function<void(Engine&, const void*)>>> listeners_;
};

}  // namespace rw

// Put in a component class body: names the class for the registry, the
// scene files and the driver.
#define RW_COMPONENT(Name) RW_COMPONENT_AS(Name, #Name)

// The same, for a class whose scene name differs from its C++ name: the
// scenes, the driver and the saved data know the class by SceneName.
#define RW_COMPONENT_AS(Name, SceneName)                            \
public:                                                             \
    static constexpr std::string_view kClassName = SceneName;       \
    std::string_view className() const override { return kClassName; }
