#pragma once
// A scene object: name, tag, activation, a place in the hierarchy, a
// transform, and the components it owns.

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/handle.h"
#include "engine/transform.h"

namespace rw {

class Component;
class Scene;

class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool hasTag(std::string_view t) const { return tag_ == t; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    SceneObject* childNamed(std::string_view n) const;
    SceneObject* root();
    // Reparents, keeping the world pose.
    void setParent(SceneObject* p);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // The first component that is a T, or nullptr. Components are looked
    // up many times a frame and only ever added, so the last few answers
    // are kept (adding one forgets them).
    template <class T>
    T* component() const {
        const std::type_info* want = &typeid(T);
        for (const Found& f : found_)
            if (f.type == want) return static_cast<T*>(f.comp);
        T* t = nullptr;
        for (auto& c : components_)
            if ((t = dynamic_cast<T*>(c.get()))) break;
        found_[foundNext_] = {want, t};
        foundNext_ = uint8_t((foundNext_ + 1) % kFound);
        return t;
    }
    Component* componentOfKind(std::string_view className) const;
    template <class T>
    T& add(std::unique_ptr<T> c) {
        T& ref = *c;
        adopt(std::move(c));
        return ref;
    }

    ObjectRef ref() const;
    Scene& scene() const { return scene_; }
    bool destroyed() const { return destroyed_; }
    bool survivesLoads() const { return survives_; }
    // Keeps this object's whole hierarchy (its root) through scene loads.
    void markSurvivesLoads();
    // Path of names from the root: "/Canvas/Bar".
    std::string path() const;
    // Order of creation; scene order for objects loaded from one file.
    uint64_t sequence() const { return seq_; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void adopt(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);

    Scene& scene_;
    std::string name_;
    std::string tag_;
    bool active_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool survives_ = false;
    bool live_ = false;  // brought to life: part of the running scene
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    // component<T>()'s last answers: the type asked for and what was found.
    struct Found {
        const std::type_info* type = nullptr;
        Component* comp = nullptr;
    };
    static constexpr int kFound = 4;
    mutable Found found_[kFound];
    mutable uint8_t foundNext_ = 0;
    SlotId slot_;
    uint64_t seq_ = 0;
};

// Activates or deactivates the referenced object; an empty handle (never
// set, or its object gone) is skipped. Game flows show and hide authored
// panels this way without testing each reference.
void setActive(const ObjectRef& r, bool on);

}  // namespace rw
