#include "replays/ghost.h"

#include <algorithm>
#include <string>

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/renderable.h"

namespace replays {

namespace {

// Copies the renderables of `src` and its active children, posed relative
// to the model's root, under `dst`.
void copyLook(rw::Engine& engine, const rw::Transform& rootT, rw::SceneObject& src, rw::SceneObject& dst,
              bool isRoot) {
    if (!isRoot && !src.activeSelf()) return;
    rw::Scene& scene = engine.scene();
    const rw::ClassInfo* cls = engine.classes().find(rw::Renderable::kClassName);
    if (!cls) return;
    const rw::Quat inv = rootT.rotation().inverse();
    const rw::Transform& t = src.transform();
    for (const auto& c : src.components()) {
        auto* r = dynamic_cast<rw::Renderable*>(c.get());
        if (!r || !r->enabled()) continue;
        rw::SceneObject& o = scene.createObject(src.name(), &dst);
        rw::Vec3 pos = t.position();
        rw::Quat rot = t.rotation();
        // A wheel is drawn where its suspension holds it at rest, a
        // cylinder along its axle, as the renderer draws a running wheel.
        if (auto* w = src.component<rw::WheelCollider>()) {
            pos = pos - rot * rw::Vec3::up() * w->suspensionRest;
            if (r->shape == "cylinder") rot = rot * rw::Quat::axisAngle(rw::Vec3::forward(), 90);
        }
        o.transform().setLocalPosition(inv * (pos - rootT.position()));
        o.transform().setLocalRotation(inv * rot);
        o.transform().setLocalScale(t.lossyScale());
        auto& copy = static_cast<rw::Renderable&>(scene.addComponent(o, *cls));
        copy.shape = r->shape;
        copy.mesh = r->mesh;
        copy.size = r->size;
        // Paler and bluish, so it reads as a ghost and not as another car.
        copy.color = r->color * 0.4f + Ghost::kTint * 0.6f;
        copy.material = r->material;
        copy.alpha = Ghost::kAlpha;
    }
    for (rw::SceneObject* child : src.children()) copyLook(engine, rootT, *child, dst, false);
}

// Between two nearby orientations a normalised blend is as good as a slerp.
rw::Quat blend(rw::Quat a, rw::Quat b, float f) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    float s = d < 0 ? -f : f;  // the short way round
    return rw::Quat{a.x * (1 - f) + b.x * s, a.y * (1 - f) + b.y * s, a.z * (1 - f) + b.z * s,
                    a.w * (1 - f) + b.w * s}
        .normalized();
}

}  // namespace

Ghost::Ghost(rw::Engine& engine, rw::SceneObject& model, std::vector<Pose> poses) : poses_(std::move(poses)) {
    rw::SceneObject& root = engine.scene().createObject("Ghost");
    copyLook(engine, model.transform(), model, root, true);
    root_ = root.ref();
    engine.scene().bringToLife({&root});
    follow(0);
}

Ghost::~Ghost() {
    if (rw::SceneObject* o = root_.get()) o->scene().destroy(*o);
}

void Ghost::follow(uint64_t runSteps) {
    rw::SceneObject* o = root_.get();
    if (!o || poses_.empty()) return;
    const uint64_t every = Replay::kPoseEvery;
    const uint64_t i = runSteps / every;
    const Pose& a = poses_[std::min<size_t>(size_t(i), poses_.size() - 1)];
    const Pose& b = poses_[std::min<size_t>(size_t(i) + 1, poses_.size() - 1)];
    const float f = float(runSteps % every) / float(every);
    rw::Vec3 pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
    rw::Quat qa{a.qx, a.qy, a.qz, a.qw}, qb{b.qx, b.qy, b.qz, b.qw};
    o->transform().setPose(pa + (pb - pa) * f, blend(qa, qb, f));
}

}  // namespace replays
