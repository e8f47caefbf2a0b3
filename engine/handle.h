#pragma once
// Handles to scene objects and components: a registry id, a slot index and
// a generation. Looking one up after its target was destroyed yields
// nullptr, never a dangling pointer; so does one that outlived its whole
// engine (a class-wide `Instance` handle, say). A handle is a small value;
// copy it freely.
//
// A handle keeps what it last found, with the count of handle changes at
// that moment (detail::handleChanges). Every change that can empty a
// handle (an object destroyed, a slot freed, a registry gone) raises the
// count, so while it stands the kept pointer is still the answer and a
// look-up reads no registry. Main thread only, as the scene is.

#include <cstdint>

namespace rw {

class SceneObject;
class Component;
class Registry;

namespace detail {
// Raised by every change that can turn a live handle empty; never 0.
inline uint64_t handleChanges = 1;
inline void handlesMayEmpty() { ++handleChanges; }
}  // namespace detail

struct SlotId {
    uint32_t index = 0;
    uint32_t gen = 0;  // 0 never names a live slot
    bool operator==(const SlotId&) const = default;
};

class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(const Registry* reg, SlotId id);

    SceneObject* get() const { return seen_ == detail::handleChanges ? kept_ : find(); }
    SceneObject* operator->() const;  // asserts the object is there
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return reg_ == o.reg_ && id_ == o.id_; }
    SlotId id() const { return id_; }
    bool isSet() const { return id_.gen != 0; }  // set at all, alive or not

private:
    SceneObject* find() const;  // looks the slot up and keeps a live answer

    uint32_t reg_ = 0;  // registry id; 0 = none
    SlotId id_;
    mutable uint64_t seen_ = 0;  // the count kept_ was found at; 0: nothing kept
    mutable SceneObject* kept_ = nullptr;
};

class AnyCompRef {
public:
    AnyCompRef() = default;
    AnyCompRef(const Registry* reg, SlotId id);

    Component* get() const { return seen_ == detail::handleChanges ? kept_ : find(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const AnyCompRef& o) const { return reg_ == o.reg_ && id_ == o.id_; }
    SlotId id() const { return id_; }
    bool isSet() const { return id_.gen != 0; }  // set at all, alive or not

private:
    Component* find() const;

    uint32_t reg_ = 0;
    SlotId id_;
    mutable uint64_t seen_ = 0;
    mutable Component* kept_ = nullptr;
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
