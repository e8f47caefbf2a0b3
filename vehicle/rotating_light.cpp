/*
 * Scales the turn by frame time, so its pace ignores frame rate.
 */
#include "vehicle/rotating_light.h"

#include "engine/engine.h"
#include "engine/transform.h"

void RotatingLight::frameStep() { transform().rotateWorld({0, engine().clock().deltaTime() * speed, 0}); }
