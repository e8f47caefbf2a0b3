/*
 * Scales each frame's turn by elapsed time, so frame rate doesn't change the spin.
 */
#include "vehicle/twistold.h"

#include "engine/engine.h"
#include "engine/transform.h"

void Twistold::frameStep() {
    transform().rotateLocal(rw::Vec3::up() * (twist * engine().clock().deltaTime()));
}
