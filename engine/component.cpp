/*
 * Ties a component to its object, scene and engine: a change of the enabled flag is passed to the
 * scene, and delayed calls become routines that the engine's scheduler adopts for this component.
 */
#include "engine/component.h"

#include <cassert>
#include <cstdio>

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/routine_scheduler.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Without a live object only the flag changes.
    if (object_ && object_->live_) object_->scene().refreshRunning(*this);
}

bool Component::running() const {
    return enabled_ && object_ && object_->activeInHierarchy() && !object_->destroyed();
}

AnyCompRef Component::ref() const { return AnyCompRef(&object_->scene().registry(), slot_); }

void Component::startRoutine(std::string_view name) {
    const RoutineInfo* r = info_ ? info_->routine(name) : nullptr;
    assert(r && "no routine of that name declared on the component");
    if (!r) return;
    startRoutine(r->start(*this));
}

void Component::startRoutine(Routine r) { engine().routines().adopt(*this, std::move(r)); }

void Component::invokeAfter(std::string_view opName, double seconds) {
    const OpInfo* op = info_ ? info_->op(opName) : nullptr;
    assert(op && "no operation of that name declared on the component");
    if (!op) return;
    auto call = op->call;
    // Captures nothing on purpose: a coroutine copies its parameters into its own frame, while
    // captures would stay in this lambda object, which is gone before the wait ends.
    auto later = [](Component& self, std::function<void(Component&, int32_t)> fn,
                    double s) -> Routine {
        co_await wait(s);
        fn(self, 0);
    };
    startRoutine(later(*this, std::move(call), seconds));
}

void Component::log(std::string_view line) const { engine().log().write(line); }

}  // namespace rw
