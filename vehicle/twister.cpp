/*
 * Scales the local up axis by degrees per frame: 10 × 0.02 s = 0.2.
 */
#include "vehicle/twister.h"

#include "engine/engine.h"
#include "engine/transform.h"

void Twister::frameStep() {
    transform().rotateLocal(rw::Vec3::up() * (twist * engine().clock().deltaTime()));
}
