/*
 * Registers both pedal classes with the class registry, so scenes can name them.
 */
#include "showroom/components.h"

#include "engine/class_info.h"
#include "showroom/accelerator_pedal.h"
#include "showroom/brake_pedal.h"

void registerShowroomComponents(rw::ClassRegistry& classes) {
    classes.add<AcceleratorPedal>();
    classes.add<BrakePedal>();
}
