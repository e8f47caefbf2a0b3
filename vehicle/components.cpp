#include "app/register_game.h"
#include "engine/class_info.h"
#include "vehicle/handle_tyre.h"
#include "vehicle/stunt_car_controller.h"

void registerVehicleComponents(rw::ClassRegistry& classes) {
    classes.add<StuntCarController>();
    classes.add<HandleTyre>();
}
