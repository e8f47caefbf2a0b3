/*
 * Stores a handle to the tagged boost object, empty when the scene has none, and activates its
 * first child if present.
 */
#include "vehicle/boost_child_enabler.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "progress/scene_names.h"

void BoostChildEnabler::beforeFirstFrame() {
    rw::SceneObject* boost = engine().scene().findWithTag(tags::kBoost);
    boostEffect_ = boost ? boost->ref() : rw::ObjectRef();
    if (rw::SceneObject* effect = boost ? boost->child(0) : nullptr) effect->setActive(true);
}
