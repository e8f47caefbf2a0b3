/*
 * Yaws its object every frame by speed times the time step.
 */
#include "vehicle/light_rotate.h"

#include "engine/engine.h"
#include "engine/transform.h"

void LightRotate::frameStep() { transform().rotateWorld({0, engine().clock().deltaTime() * speed, 0}); }
