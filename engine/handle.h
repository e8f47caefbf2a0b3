#pragma once
// Handles to scene objects and components: a registry id, a slot index and
// a generation. Looking one up after its target was destroyed yields
// nullptr, never a dangling pointer; so does one that outlived its whole
// engine (a class-wide `Instance` handle, say). A handle is a small value;
// copy it freely.

#include <cstdint>

namespace rw {

class SceneObject;
class Component;
class Registry;

struct SlotId {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 never names a live slot
    bool operator==(const SlotId&) const = default;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Registry* reg, SlotId id);

    SceneObject* get() const;
    SceneObject* operator->() const;  // asserts the object is there
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return reg_ == o.reg_ && id_ == o.id_; }
    SlotId id() const { return id_; }
    bool isSet() const { return id_.gen != 0; }  // set at all, alive or not

private:
    uint32_t reg_ = 0;  // registry id; 0 = none
    SlotId id_;
};

class AnyCompRef {
public:
    AnyCompRef() = default;
    AnyCompRef(const Registry* reg, SlotId id);

    Component* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AnyCompRef& o) const { return reg_ == o.reg_ && id_ == o.id_; }
    SlotId id() const { return id_; }
    bool isSet() const { return id_.gen != 0; }  // set at all, alive or not

private:
    uint32_t reg_ = 0;
    SlotId id_;
};

// A typed component handle. Only made from a component that is a T, so the
// lookup can cast statically.
template <class T>
class CompRef {
public:
    CompRef() = default;
    explicit CompRef(AnyCompRef any) : any_(any) {}

    T* get() const { return static_cast<T*>(any_.get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    AnyCompRef any() const { return any_; }
    bool operator==(const CompRef& o) const { return any_ == o.any_; }

private:
    AnyCompRef any_;
};

}  // namespace rw
