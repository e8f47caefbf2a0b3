/*
 * Adds the two pedal classes of the showroom to the caller's class registry.
 */
#include "showroom/components.h"

#include "engine/class_info.h"
#include "showroom/repeat_button_accelerate.h"
#include "showroom/repeat_button_brake.h"

void registerShowroomComponents(rw::ClassRegistry& classes) {
    classes.add<RepeatButton_Accelerate>();
    classes.add<RepeatButton_Brake>();
}
