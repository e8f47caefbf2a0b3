/*
 * Adds the component classes for parking, failing and resetting the car to the class registry that
 * the caller passes in.
 */
#include "objectives/components.h"

#include "engine/class_info.h"
#include "objectives/fail_zone.h"
#include "objectives/parking.h"
#include "objectives/player_hazard_sensor.h"
#include "objectives/car_reset.h"

void registerObjectivesComponents(rw::ClassRegistry& classes) {
    classes.add<Parking>();
    classes.add<FailZone>();
    classes.add<PlayerHazardSensor>();
    classes.add<CarReset>();
}
