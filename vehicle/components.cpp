/*
 * Adds the vehicle component classes to the class registry it is given, one call per type. A new
 * component needs both its include and its add line here to be registered by this function.
 * CarSounds has no entry because it is a plain object owned by the car's controller.
 */
#include "vehicle/components.h"

#include "engine/class_info.h"
#include "vehicle/beam.h"
#include "vehicle/boost_child_enabler.h"
#include "vehicle/boost_pickup.h"
#include "vehicle/cam_orbit.h"
#include "vehicle/follow_camera.h"
#include "vehicle/handle_tyre.h"
#include "vehicle/light_rotate.h"
#include "vehicle/plane_finz_rot.h"
#include "vehicle/player_car.h"
#include "vehicle/snowposplayerr.h"
#include "vehicle/stunt_car_controller.h"
#include "vehicle/stunt_viewpoints.h"
#include "vehicle/twistold.h"

void registerVehicleComponents(rw::ClassRegistry& classes) {
    classes.add<StuntCarController>();
    classes.add<HandleTyre>();
    classes.add<PlayerCar>();
    classes.add<FollowCamera>();
    classes.add<CamOrbit>();
    classes.add<BoostPickup>();
    classes.add<BoostChildEnabler>();
    classes.add<Snowposplayerr>();
    classes.add<PlaneFinzRot>();
    classes.add<LightRotate>();
    classes.add<Twistold>();
    classes.add<Beam>();
    classes.add<StuntViewpoints>();
}
