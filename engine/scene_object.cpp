/*
 * Keeps a scene object's place in the hierarchy, its activation and the components it owns
 * consistent with the scene. Activation flows downward: setActive() and setParent() lead to
 * refreshActive(), which recomputes the effective state for the object and its descendants. Until
 * the object is live, changes are only recorded, and no component callback runs from here.
 */
#include "engine/scene_object.h"

#include <algorithm>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace rw {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool on) {
    if (active_ == on) return;
    active_ = on;
    if (!live_) return;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::refreshActive(bool parentActive) {
    // An object whose own flag is on still gets false under an inactive parent; its flag is kept,
    // so it returns with the parent.
    bool now = parentActive && active_ && !destroyed_;
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    if (changed && now) {
        // "On creation" runs the first time the object becomes active.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->createdDone_) {
                // Set before the call, so a re-entrant refresh from created() can't run it twice.
                // The loops use indices because created() may add components and reallocate the
                // vector.
                c->createdDone_ = true;
                c->created();
            }
        }
    }
    if (changed)
        for (size_t i = 0; i < components_.size(); ++i) scene_.refreshRunning(*components_[i]);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(activeInHierarchy_);
}

SceneObject* SceneObject::childNamed(std::string_view n) const {
    for (SceneObject* c : children_)
        if (c->name_ == n && !c->destroyed_) return c;
    return nullptr;
}

SceneObject* SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return o;
}

void SceneObject::setParent(SceneObject* p) {
    if (p == parent_) return;
    for (SceneObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // The world pose must be read before relinking, since it derives from the old parent;
    // setPose() below re-expresses it under the new one.
    Vec3 wp = transform_.position();
    Quat wr = transform_.rotation();
    ++scene_.membership_;
    auto& from = parent_ ? parent_->children_ : scene_.roots_;
    from.erase(std::remove(from.begin(), from.end(), this), from.end());
    parent_ = p;
    if (p)
        p->children_.push_back(this);
    else if (live_)
        scene_.roots_.push_back(this);
    transform_.setPose(wp, wr);
    if (live_) refreshActive(p ? p->activeInHierarchy_ : true);
}

// The first match in order of adding wins, so an earlier component matching through its kinds
// beats a later one with the exact name.
Component* SceneObject::componentOfKind(std::string_view className) const {
    for (auto& c : components_) {
        if (c->className() == className) return c.get();
        if (const ClassInfo* ci = c->classInfo())
            if (std::find(ci->kinds.begin(), ci->kinds.end(), className) != ci->kinds.end())
                return c.get();
    }
    return nullptr;
}

void SceneObject::adopt(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->engine_ = &scene_.engine();
    c->seq_ = scene_.nextSeq_++;
    c->slot_ = scene_.registry_.addComponent(c.get());
    ++scene_.membership_;
    if (!c->info_) c->info_ = scene_.engine().classes().find(c->className());
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Cached answers include misses: a remembered nullptr would hide the new component.
    for (Found& f : found_) f = {};
    if (live_ && activeInHierarchy_) {
        raw->createdDone_ = true;
        raw->created();
        scene_.refreshRunning(*raw);
    }
}

ObjectRef SceneObject::ref() const { return ObjectRef(&scene_.registry(), slot_); }

// Marks whichever object is root at the time of the call.
void SceneObject::markSurvivesLoads() { root()->survives_ = true; }

std::string SceneObject::path() const {
    std::string p;
    for (const SceneObject* o = this; o; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

void setActive(const ObjectRef& r, bool on) {
    if (SceneObject* o = r.get()) o->setActive(on);
}

}  // namespace rw
