#pragma once
// Components: behaviour attached to a scene object.
//
// The engine calls the lifecycle steps below, in this order within a frame:
// physics steps (with trigger enter/leave inside them), per-frame steps,
// delayed routines, late steps. `created` runs when the object first becomes
// active; `beforeFirstFrame` runs once, before any per-frame or physics step
// of the component. A disabled component or an inactive object runs no
// steps. Buttons and the driver call declared public operations.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/routine.h"

namespace rw {

class Engine;
class SceneObject;
class Transform;
class Collider;
class ClassInfo;

// What a component is told about the other side of a trigger contact.
struct TriggerContact {
    SceneObject* other = nullptr;      // the other collider's scene object
    Collider* otherCollider = nullptr;
    SceneObject* self = nullptr;       // the object of this side's collider
    Collider* selfCollider = nullptr;  // this side's collider
};

class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual std::string_view className() const = 0;

    SceneObject& object() const { return *object_; }
    Transform& transform() const;
    Engine& engine() const { return *engine_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool running() const;

    AnyCompRef ref() const;
    template <class T>
    CompRef<T> refAs() const { return CompRef<T>(ref()); }
    const ClassInfo* classInfo() const { return info_; }

    // Starts a declared delayed routine by its name ("Onload").
    void startRoutine(std::string_view name);
    // Starts an already-made routine; it belongs to this component.
    void startRoutine(Routine r);
    // Calls a declared operation by name after `seconds` of game time.
    void invokeAfter(std::string_view opName, double seconds);
    void log(std::string_view line) const;

    uint64_t sequence() const { return seq_; }

protected:
    virtual void created() {}
    virtual void beforeFirstFrame() {}
    // The three stepping hooks: a class that does not override one is
    // dropped from that step's list the first time it is called.
    virtual void frameStep() { missing_ |= kFrameHook; }
    virtual void lateStep() { missing_ |= kLateHook; }
    virtual void physicsStep() { missing_ |= kPhysicsHook; }
    virtual void triggerEntered(const TriggerContact&) {}
    virtual void triggerLeft(const TriggerContact&) {}
    // Became running / stopped running (enable, activation, destruction).
    virtual void activated() {}
    virtual void deactivated() {}
    // The object is destroyed or its scene is left.
    virtual void ending() {}

private:
    friend class Scene;
    friend class SceneObject;
    friend class PhysicsWorld;
    static constexpr uint8_t kFrameHook = 1, kLateHook = 2, kPhysicsHook = 4;

    SceneObject* object_ = nullptr;
    Engine* engine_ = nullptr;
    const ClassInfo* info_ = nullptr;
    SlotId slot_;
    uint64_t seq_ = 0;
    bool enabled_ = true;
    bool createdDone_ = false;
    bool endedDone_ = false;
    bool started_ = false;
    bool wasRunning_ = false;
    uint8_t missing_ = 0;
};

}  // namespace rw
