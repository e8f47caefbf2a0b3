/*
 * Turns the fins by one shared angle per frame.
 */
#include "vehicle/plane_fin_spinner.h"

#include "engine/engine.h"
#include "engine/scene_object.h"

void PlaneFinSpinner::frameStep() {
    const float angle = engine().clock().deltaTime() * speed;
    // The size check allows lists shorter than four.
    for (size_t i = 0; i < kFins && i < finObjects.size(); ++i)
        if (rw::SceneObject* fin = finObjects[i].get()) fin->transform().rotateLocal({0, 0, angle});
}
