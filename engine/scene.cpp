/*
 * Keeps a scene's objects and components, runs their hooks in phases and answers searches over the
 * tree. The registry owns the objects and names each by slot index and generation, which is how
 * handles notice that something has gone. New trees are staged first and enter through
 * bringToLife(); from then on refreshRunning() moves components in and out of the sorted step
 * lists that the passes walk. Destroying only marks and queues, and flushDestroyed() later runs
 * the ending hooks and frees the memory, so pointers held during a pass stay valid. A membership
 * count raised by such changes tells the cached lookups when to search again.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene_object.h"

namespace rw {

// ---- handles ---------------------------------------------------------------

namespace {
// Every registry ever made, by id; an entry turns null when its registry
// goes, so handles that outlive their engine read empty. Main thread only.
std::vector<const Registry*>& registries() {
    // Never freed: an engine that lives in a static may end after it.
    static auto* all = new std::vector<const Registry*>{nullptr};  // id 0 = none
    return *all;
}
}  // namespace

// The id is the position this registry takes in the table. The table only grows, so an id is not
// reused and an old handle cannot reach a newer registry.
Registry::Registry() : id_(uint32_t(registries().size())) { registries().push_back(this); }
Registry::~Registry() {
    registries()[id_] = nullptr;
    // Handles keep a found pointer together with the change count of that moment, so each place
    // that can empty a handle has to announce it.
    detail::handlesMayEmpty();
}

const Registry* Registry::live(uint32_t id) {
    auto& all = registries();
    return id < all.size() ? all[id] : nullptr;
}

ObjectRef::ObjectRef(const Registry* reg, SlotId id) : reg_(reg ? reg->id() : 0), id_(id) {}
AnyCompRef::AnyCompRef(const Registry* reg, SlotId id) : reg_(reg ? reg->id() : 0), id_(id) {}

// An empty answer is not kept: a handle may be made before its slot is
// filled (a scene file's references), and filling one raises no count.
SceneObject* ObjectRef::find() const {
    if (id_.gen == 0) return nullptr;
    const Registry* reg = Registry::live(reg_);
    SceneObject* o = reg ? reg->object(id_) : nullptr;
    // An object marked destroyed already reads as gone, though its memory stays until the next
    // flush.
    if (!o || o->destroyed()) return nullptr;
    kept_ = o;
    seen_ = detail::handleChanges;
    return o;
}

SceneObject* ObjectRef::operator->() const {
    SceneObject* o = get();
    assert(o && "dereferenced an empty object handle");
    return o;
}

Component* AnyCompRef::find() const {
    if (id_.gen == 0) return nullptr;
    const Registry* reg = Registry::live(reg_);
    Component* c = reg ? reg->component(id_) : nullptr;
    // A component goes with its object: once that is marked, the handle is empty.
    if (!c || c->object().destroyed()) return nullptr;
    kept_ = c;
    seen_ = detail::handleChanges;
    return c;
}

// ---- registry --------------------------------------------------------------

SlotId Registry::addObject(std::unique_ptr<SceneObject> obj) {
    uint32_t i;
    // A freed slot is used again with the generation raised when it was freed. If slot 5 was freed
    // at generation 3, its next object gets {5, 4}, and an old handle {5, 3} no longer matches.
    if (!freeObjects_.empty()) {
        i = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        i = uint32_t(objects_.size());
        objects_.emplace_back();
    }
    objects_[i].obj = std::move(obj);
    return {i, objects_[i].gen};
}

SceneObject* Registry::object(SlotId id) const {
    if (id.index >= objects_.size()) return nullptr;
    const ObjSlot& s = objects_[id.index];
    return s.gen == id.gen ? s.obj.get() : nullptr;
}

// The id must be current. The slot is retired before the object is handed out, so by the time the
// caller lets the object die, its old id finds nothing.
std::unique_ptr<SceneObject> Registry::takeObject(SlotId id) {
    ObjSlot& s = objects_[id.index];
    assert(s.gen == id.gen);
    detail::handlesMayEmpty();
    ++s.gen;
    // Generation 0 marks an empty handle, so the counter skips it when it wraps around.
    if (s.gen == 0) s.gen = 1;
    freeObjects_.push_back(id.index);
    return std::move(s.obj);
}

SlotId Registry::addComponent(Component* c) {
    uint32_t i;
    if (!freeComps_.empty()) {
        i = freeComps_.back();
        freeComps_.pop_back();
    } else {
        i = uint32_t(comps_.size());
        comps_.emplace_back();
    }
    comps_[i].comp = c;
    return {i, comps_[i].gen};
}

Component* Registry::component(SlotId id) const {
    if (id.index >= comps_.size()) return nullptr;
    const CompSlot& s = comps_[id.index];
    return s.gen == id.gen ? s.comp : nullptr;
}

void Registry::freeComponent(SlotId id) {
    CompSlot& s = comps_[id.index];
    // A second call with the same id meets a raised generation and stops here; otherwise the slot
    // would enter the free list twice and be given to two components.
    if (s.gen != id.gen) return;
    detail::handlesMayEmpty();
    s.comp = nullptr;
    ++s.gen;
    if (s.gen == 0) s.gen = 1;
    freeComps_.push_back(id.index);
}

// ---- scene -----------------------------------------------------------------

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    // Free everything without running game hooks: the engine is going away.
    for (SceneObject* r : std::vector<SceneObject*>(roots_)) freeTree(r);
    // The queue holds ids, so an entry freed with its root above resolves to null. What remains
    // are queued trees that were not among the roots.
    for (SlotId id : std::vector<SlotId>(destroyQueue_))
        if (SceneObject* o = registry_.object(id)) freeTree(o);
}

// The registry owns the object, and the parent's list holds a plain pointer. Without a parent the
// object is in no list and not live until bringToLife() receives it; under a live parent it is
// live at once.
SceneObject& Scene::createObject(std::string name, SceneObject* parent) {
    auto obj = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *obj;
    ref.seq_ = nextSeq_++;
    ref.slot_ = registry_.addObject(std::move(obj));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        ref.live_ = parent->live_;
        if (ref.live_) {
            ++liveObjects_;
            ref.refreshActive(parent->activeInHierarchy_);
        }
    }
    return ref;
}

Component& Scene::addComponent(SceneObject& obj, const ClassInfo& cls) {
    assert(cls.make && "cannot create an abstract component class");
    auto c = cls.make();
    // The class is set before the object adopts the component, so it is known from then on. Moving
    // the owning pointer does not move the component, and the reference stays valid.
    c->info_ = &cls;
    Component& ref = *c;
    obj.adopt(std::move(c));
    return ref;
}

// Works in whole sweeps over the set: everything is linked and marked live, activation is worked
// out, creation hooks run, and only then do components start running. A creation hook can
// therefore find any object of the set, and none of the set is activated by this function before
// the creation hooks are through.
void Scene::bringToLife(const std::vector<SceneObject*>& roots) {
    ++membership_;
    std::vector<SceneObject*> order;
    std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
        o->live_ = true;
        ++liveObjects_;
        order.push_back(o);
        for (SceneObject* c : o->children_) collect(c);
    };
    for (SceneObject* r : roots) {
        collect(r);
        roots_.push_back(r);
    }
    // Work out activation for the whole set before anything runs, so that
    // "on creation" sees a consistent scene.
    std::function<void(SceneObject*, bool)> mark = [&](SceneObject* o, bool parentActive) {
        o->activeInHierarchy_ = parentActive && o->active_;
        for (SceneObject* c : o->children_) mark(c, o->activeInHierarchy_);
    };
    for (SceneObject* r : roots) mark(r, true);
    for (SceneObject* o : order) {
        // A creation hook may have destroyed an object later in the order. Inactive ones are
        // passed over with createdDone_ still unset.
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        // Goes by index and reads the size anew each turn, because a creation hook may add
        // components to its own object and move the array.
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->createdDone_) {
                // Set before the call, so that a hook leading back here does not run twice.
                c->createdDone_ = true;
                c->created();
            }
        }
    }
    for (SceneObject* o : order)
        for (auto& c : o->components_) refreshRunning(*c);
}

// Drops trees without ending hooks. freeTree() records every parentless object as a removed root,
// even one that was not in the list, so the record must be cleared here: a later object could be
// given the same address.
void Scene::discardStaged(const std::vector<SceneObject*>& roots) {
    for (SceneObject* r : roots) freeTree(r);
    compactRoots();
}

// Only the top of the tree is queued, as its children are marked and freed with it. Repeated calls
// do nothing.
void Scene::destroy(SceneObject& obj) {
    if (obj.destroyed_) return;
    markDestroyed(obj);
    destroyQueue_.push_back(obj.slot_);
}

void Scene::markDestroyed(SceneObject& obj) {
    ++membership_;
    detail::handlesMayEmpty();
    // Set before the refresh, so that running() is asked about an object already marked.
    obj.destroyed_ = true;
    for (auto& c : obj.components_) refreshRunning(*c);
    for (SceneObject* ch : obj.children_) markDestroyed(*ch);
}

// Collects first and destroys afterwards, because destroying runs deactivation hooks that could
// change the root list. Only a root's own survives_ flag counts; its whole tree stays or goes with
// it.
void Scene::leave() {
    std::vector<SceneObject*> gone;
    for (SceneObject* r : roots_)
        if (!r->survives_) gone.push_back(r);
    for (SceneObject* r : gone) destroy(*r);
    flushDestroyed();
}

// Kept as a handle, because the object may be freed before the list is taken.
void Scene::noteWatchedWrite(SceneObject& obj) { watchedWrites_.push_back(obj.ref()); }

void Scene::takeWatchedWrites(std::vector<ObjectRef>& out) {
    out.clear();
    // Swapping hands over the list and leaves the caller's old storage behind for the next writes.
    out.swap(watchedWrites_);
    for (const ObjectRef& r : out)
        if (SceneObject* o = r.get()) o->transform_.noted_ = false;
}

// All ending hooks of a batch run before any of it is freed, so they can still reach each other's
// objects. Whatever they destroy lands in a fresh queue, and the loop repeats until none is left.
void Scene::flushDestroyed() {
    while (!destroyQueue_.empty()) {
        std::vector<SlotId> queue;
        queue.swap(destroyQueue_);
        for (SlotId id : queue) {
            SceneObject* o = registry_.object(id);
            if (!o) continue;  // freed with a parent
            std::function<void(SceneObject*)> endAll = [&](SceneObject* x) {
                for (auto& c : x->components_)
                    if (c->createdDone_ && !c->endedDone_) {
                        // A child may be queued both by itself and under its parent; this flag
                        // makes its hook run once. Components that had no creation hook get no
                        // ending hook either.
                        c->endedDone_ = true;
                        c->ending();
                    }
                for (SceneObject* ch : x->children_) endAll(ch);
            };
            endAll(o);
        }
        // Each id is looked up again, since freeing an earlier tree in this loop may have taken
        // this object with it.
        for (SlotId id : queue)
            if (SceneObject* o = registry_.object(id)) freeTree(o);
        compactRoots();
    }
}

void Scene::compactRoots() {
    if (removedRoots_.empty()) return;
    // Pointers are only compared here: the objects are already freed.
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [&](SceneObject* r) { return removedRoots_.count(r) != 0; }),
                 roots_.end());
    removedRoots_.clear();
}

void Scene::freeTree(SceneObject* obj) {
    ++membership_;
    // Walks a copy, because each child erases itself from the parent's list as it is freed.
    for (SceneObject* ch : std::vector<SceneObject*>(obj->children_)) freeTree(ch);
    for (auto& c : obj->components_) {
        // Must come before the object is deleted, or the step lists would keep pointers to freed
        // components.
        for (int l = 0; l < kListCount; ++l) removeFrom(List(l), c.get());
        registry_.freeComponent(c->slot_);
    }
    if (obj->parent_) {
        auto& sib = obj->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), obj), sib.end());
    } else {
        // Roots leave the list once per batch (compactRoots), not one by one.
        removedRoots_.insert(obj);
    }
    if (obj->live_) --liveObjects_;
    registry_.takeObject(obj->slot_);  // deletes it
}

// Compares the present state with the recorded one and acts only on a change. The new state is
// recorded before the hooks run, so a nested call from activated() or deactivated() finds nothing
// left to do.
void Scene::refreshRunning(Component& c) {
    bool now = c.running();
    if (now == c.wasRunning_) return;
    c.wasRunning_ = now;
    if (now) {
        // A bit in missing_ keeps the component off that list; runPass() drops it when the bit
        // turns up after a step.
        if (!(c.missing_ & Component::kFrameHook)) addTo(kFrame, &c);
        if (!(c.missing_ & Component::kLateHook)) addTo(kLate, &c);
        if (!(c.missing_ & Component::kPhysicsHook)) addTo(kPhysics, &c);
        // May be queued more than once if switched off and on before its start; started_ makes the
        // repeats harmless.
        if (!c.started_) pendingStart_.push_back(c.ref());
        c.activated();
    } else {
        for (int l = 0; l < kListCount; ++l) removeFrom(List(l), &c);
        c.deactivated();
    }
}

// Step lists are kept sorted by sequence. Removal leaves a tombstone, so
// tearing down a big scene is linear; passes compact the list.
void Scene::addTo(List l, Component* c) {
    auto& v = lists_[l];
    auto it = std::lower_bound(v.begin(), v.end(), c->seq_,
                               [](const Listed& a, uint64_t seq) { return a.seq < seq; });
    // A component switched off and on again finds its own tombstone and refills it. In a list of
    // 3, 7, 9 the 7 returns to its old place without shifting the rest.
    if (it != v.end() && it->seq == c->seq_) {
        if (!it->comp) --tombstones_[l];
        it->comp = c;
        return;
    }
    v.insert(it, Listed{c->seq_, c});
}

void Scene::removeFrom(List l, Component* c) {
    auto& v = lists_[l];
    auto it = std::lower_bound(v.begin(), v.end(), c->seq_,
                               [](const Listed& a, uint64_t seq) { return a.seq < seq; });
    // Comparing the pointer makes a repeated removal do nothing, so a tombstone is counted once.
    if (it != v.end() && it->comp == c) {
        it->comp = nullptr;
        ++tombstones_[l];
    }
}

void Scene::compact(List l) {
    if (tombstones_[l] == 0) return;
    auto& v = lists_[l];
    // Keeps the remaining entries in order, which the binary searches rely on.
    v.erase(std::remove_if(v.begin(), v.end(), [](const Listed& e) { return !e.comp; }), v.end());
    tombstones_[l] = 0;
}

// A start hook may set others running; they join a new batch that is worked off before this
// returns.
void Scene::runPendingStarts() {
    while (!pendingStart_.empty()) {
        std::vector<AnyCompRef> batch;
        batch.swap(pendingStart_);
        for (AnyCompRef ref : batch) {
            Component* c = ref.get();
            // One that is not running now is dropped from the queue. With started_ still false,
            // refreshRunning() queues it again when it next runs.
            if (!c || c->started_ || !c->running()) continue;
            c->started_ = true;
            c->beforeFirstFrame();
        }
    }
}

void Scene::runPass(List l) {
    const uint8_t bit = l == kFrame ? Component::kFrameHook
                        : l == kLate ? Component::kLateHook
                                     : Component::kPhysicsHook;
    compact(l);
    // Steps may insert into the list, so the pass walks a copy, and components that join meanwhile
    // wait for the next pass. All passes share this buffer, so a step must not start another pass.
    snapshot_.clear();
    for (const Listed& e : lists_[l]) snapshot_.push_back(e.comp);
    for (Component* c : snapshot_) {
        // A component freed during the pass cannot be here: freeing waits
        // for the end of the frame. One that stopped running is skipped:
        // refreshRunning keeps wasRunning_ equal to running() between
        // steps, and reading it does not touch the object.
        if (!c->wasRunning_ || !c->started_) continue;
        switch (l) {
            case kFrame: c->frameStep(); break;
            case kLate: c->lateStep(); break;
            default: c->physicsStep(); break;
        }
        if (c->missing_ & bit) removeFrom(l, c);
    }
}

void Scene::physicsPass() { runPass(kPhysics); }
void Scene::framePass() { runPass(kFrame); }
void Scene::latePass() { runPass(kLate); }

// ---- finds -----------------------------------------------------------------

void Scene::forEachInOrder(const std::function<void(SceneObject&)>& fn) const {
    // Visits parents before children and leaves out everything below a destroyed object. It walks
    // the real lists, so the callback must not add or remove roots or children.
    std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
        if (o->destroyed_) return;
        fn(*o);
        for (SceneObject* c : o->children_) walk(c);
    };
    for (SceneObject* r : roots_) walk(r);
}

namespace {
// Depth-first search that stops at the first match.
template <class Pred>
SceneObject* firstInOrder(const std::vector<SceneObject*>& roots, Pred pred) {
    // Pushed in reverse so that the first root is on top. With roots A and B, A is taken first and
    // its children go above B, giving the same order as forEachInOrder().
    std::vector<SceneObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        if (o->destroyed()) continue;
        if (pred(*o)) return o;
        const auto& ch = o->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}
}  // namespace

SceneObject* Scene::findWithTag(std::string_view tag) const {
    return firstInOrder(roots_, [&](SceneObject& o) { return o.activeInHierarchy() && o.tag() == tag; });
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    forEachInOrder([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

SceneObject* Scene::findNamed(std::string_view name) const {
    return firstInOrder(roots_,
                        [&](SceneObject& o) { return o.activeInHierarchy() && o.name() == name; });
}

// Unlike findWithTag(), this also finds inactive objects.
SceneObject* Scene::findAnyWithTag(std::string_view tag) const {
    return firstInOrder(roots_, [&](SceneObject& o) { return o.tag() == tag; });
}

// Takes one name per level: "/Car/Wheel" picks the first root named Car, then its first child
// named Wheel. It does not go back, so a second Car that has the Wheel is not tried. Inactive
// objects count.
SceneObject* Scene::findPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    path.remove_prefix(1);
    const std::vector<SceneObject*>* level = &roots_;
    SceneObject* cur = nullptr;
    while (true) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        SceneObject* next = nullptr;
        for (SceneObject* o : *level)
            if (!o->destroyed() && o->name() == part) {
                next = o;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) return cur;
        path.remove_prefix(slash + 1);
        level = &cur->children();
    }
}

// Matches a component's own class name or a name among its class's kinds, and includes components
// that are inactive. Without class information only the own name is compared.
std::vector<Component*> Scene::instancesOf(std::string_view className) const {
    std::vector<Component*> out;
    forEachInOrder([&](SceneObject& o) {
        for (auto& c : o.components()) {
            const ClassInfo* ci = c->classInfo();
            bool match = c->className() == className;
            if (ci && !match)
                match = std::find(ci->kinds.begin(), ci->kinds.end(), className) != ci->kinds.end();
            if (match) out.push_back(c.get());
        }
    });
    return out;
}

Component* Scene::latestOf(std::string_view className) const {
    auto it = latest_.find(className);
    // The kept answer holds while the membership count is unchanged. An answer of none is kept as
    // well, so a fruitless search is not repeated either.
    if (it != latest_.end() && it->second.membership == membership_) return it->second.comp;
    Component* best = nullptr;
    for (Component* c : instancesOf(className))
        if (!best || c->sequence() > best->sequence()) best = c;
    if (it == latest_.end()) it = latest_.emplace(std::string(className), Latest{}).first;
    it->second = {membership_, best};
    return best;
}

size_t Scene::latestPlace() {
    // One counter serves all scenes, so a place means the same lookup in each of them; every scene
    // grows its own table to fit.
    static size_t places = 0;
    return places++;
}

Component* Scene::latestAt(size_t place, std::string_view className) const {
    if (place >= latestPlaced_.size()) latestPlaced_.resize(place + 1);
    // Stored with the membership count it was found under, since the pointer is only good for as
    // long as that count stands.
    latestPlaced_[place] = {membership_, latestOf(className)};
    return latestPlaced_[place].comp;
}

}  // namespace rw
