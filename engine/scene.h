#pragma once
// The live scene: every scene object, in scene order, with the step lists
// that the frame runs.
//
// Objects are owned by the registry's slots; handles name a slot and its
// generation. Destruction is deferred: destroying marks the object (handles
// read empty at once) and the scene frees it at the end of the frame, so
// nothing is freed while a pass iterates. Each pass iterates a snapshot of
// its list and skips what stopped running during the pass. Only running
// components are on the lists, so inactive objects cost nothing per frame.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/handle.h"

namespace rw {

class Component;
class ClassInfo;
class Engine;
class SceneObject;

class Registry {
public:
    Registry();
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;
    uint32_t id() const { return id_; }
    // The live registry with that id, or nullptr once it is gone.
    static const Registry* live(uint32_t id);

    SlotId addObject(std::unique_ptr<SceneObject> obj);
    SceneObject* object(SlotId id) const;
    std::unique_ptr<SceneObject> takeObject(SlotId id);
    SlotId addComponent(Component* c);
    Component* component(SlotId id) const;
    void freeComponent(SlotId id);

private:
    struct ObjSlot {
        std::unique_ptr<SceneObject> obj;
        uint32_t gen = 1;
    };
    struct CompSlot {
        Component* comp = nullptr;
        uint32_t gen = 1;
    };
    std::vector<ObjSlot> objects_;
    std::vector<uint32_t> freeObjects_;
    std::vector<CompSlot> comps_;
    std::vector<uint32_t> freeComps_;
    uint32_t id_;
};

class Scene {
public:
    explicit Scene(Engine& engine);
    ~Scene();

    const Registry& registry() const { return registry_; }
    Engine& engine() const { return engine_; }

    // Creates an object that is not yet live: it runs nothing until
    // bringToLife() is called on its root.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    Component& addComponent(SceneObject& obj, const ClassInfo& cls);
    // Makes staged roots part of the scene: activation is worked out, then
    // "on creation" runs for every active object in scene order.
    void bringToLife(const std::vector<SceneObject*>& roots);
    // Frees objects that were staged but never brought to life.
    void discardStaged(const std::vector<SceneObject*>& roots);

    void destroy(SceneObject& obj);
    // Ends every object not marked to survive loads, at once.
    void leave();

    // Finds: active objects only, first in scene order.
    SceneObject* findWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    SceneObject* findNamed(std::string_view name) const;
    // Any object, active or not.
    SceneObject* findAnyWithTag(std::string_view tag) const;
    SceneObject* findPath(std::string_view path) const;
    const std::vector<SceneObject*>& roots() const { return roots_; }
    void forEachInOrder(const std::function<void(SceneObject&)>& fn) const;
    // Live components of a class (or a subclass), in scene order.
    std::vector<Component*> instancesOf(std::string_view className) const;
    // The most recently created live instance of a class. Remembered per
    // class until the scene's membership changes (components added or
    // freed, objects brought to life, destroyed or reparented), so asking
    // every frame costs no scene walk.
    Component* latestOf(std::string_view className) const;
    // The same for a class known here: how components find "the current"
    // controller or manager, with no class-wide pointer to go stale.
    // Each class asked this way has a numbered place of its own, so the
    // answer is found without comparing names.
    template <class T>
    T* latest() const {
        static const size_t place = latestPlace();
        if (place < latestPlaced_.size() && latestPlaced_[place].membership == membership_)
            return static_cast<T*>(latestPlaced_[place].comp);
        return static_cast<T*>(latestAt(place, T::kClassName));
    }
    // Changes whenever latestOf's answers may change; routines look at
    // their owners only then.
    uint64_t membership() const { return membership_; }
    size_t objectCount() const { return liveObjects_; }

    // Objects whose watched transform (Transform::watch) was written since
    // the last take, each once; handles, since an object may be gone.
    void noteWatchedWrite(SceneObject& obj);
    // Hands the list over (swapped with `out`, which is cleared first).
    void takeWatchedWrites(std::vector<ObjectRef>& out);

    // Frame passes, called by the engine.
    void runPendingStarts();
    void physicsPass();
    void framePass();
    void latePass();
    void flushDestroyed();

private:
    friend class SceneObject;
    friend class Component;
    enum List { kFrame, kLate, kPhysics, kListCount };

    void refreshRunning(Component& c);
    void addTo(List l, Component* c);
    void removeFrom(List l, Component* c);
    void runPass(List l);
    void markDestroyed(SceneObject& obj);
    void freeTree(SceneObject* obj);
    void compactRoots();

    Engine& engine_;
    Registry registry_;
    std::vector<SceneObject*> roots_;
    struct Listed {
        uint64_t seq;
        Component* comp;  // nullptr: removed, awaiting compaction
    };
    void compact(List l);
    std::vector<Listed> lists_[kListCount];
    size_t tombstones_[kListCount] = {};
    std::vector<Component*> snapshot_;
    std::vector<AnyCompRef> pendingStart_;  // handles: entries may be freed before they start
    std::vector<SlotId> destroyQueue_;  // slots: an entry may be freed with its parent first
    std::vector<ObjectRef> watchedWrites_;
    uint64_t membership_ = 1;  // bumped by every change latestOf depends on
    struct Latest {
        uint64_t membership = 0;
        Component* comp = nullptr;
    };
    mutable std::map<std::string, Latest, std::less<>> latest_;
    mutable std::vector<Latest> latestPlaced_;  // by latest<T>()'s place
    static size_t latestPlace();
    Component* latestAt(size_t place, std::string_view className) const;
    uint64_t nextSeq_ = 1;
    size_t liveObjects_ = 0;
    std::unordered_set<SceneObject*> removedRoots_;
};

}  // namespace rw
