/*
 * Registers the vehicle component types with a class registry and, through a callback the registry
 * is given, sets the gravity of an engine's physics world.
 */
#include "vehicle/components.h"

#include <memory>

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/engine_service.h"
#include "engine/physics/physics_world.h"
#include "progress/game_facts.h"
#include "vehicle/beam.h"
#include "vehicle/boost_child_enabler.h"
#include "vehicle/boost_pickup.h"
#include "vehicle/orbit_camera.h"
#include "vehicle/follow_camera.h"
#include "vehicle/tyre_handling.h"
#include "vehicle/rotating_light.h"
#include "vehicle/plane_fin_spinner.h"
#include "vehicle/player_car.h"
#include "vehicle/snow_follower.h"
#include "vehicle/stunt_car_controller.h"
#include "vehicle/stunt_viewpoints.h"
#include "vehicle/twister.h"
#include "vehicle/wreck_view.h"

// Besides the types, this hands over the gravity callback, which touches no engine at this point;
// it acts on the engine passed to it later.
void registerVehicleComponents(rw::ClassRegistry& classes) {
    classes.add<StuntCarController>();
    classes.add<TyreHandling>();
    classes.add<PlayerCar>();
    classes.add<FollowCamera>();
    classes.add<OrbitCamera>();
    classes.add<BoostPickup>();
    classes.add<BoostChildEnabler>();
    classes.add<SnowFollower>();
    classes.add<PlaneFinSpinner>();
    classes.add<RotatingLight>();
    classes.add<Twister>();
    classes.add<Beam>();
    classes.add<StuntViewpoints>();
    classes.add<WreckView>();
    // The world falls at the game's gravity (assets/game_facts.json), set
    // as an engine starts, after the engine's own parts (the physics world).
    classes.provide([](rw::Engine& e) -> std::unique_ptr<rw::EngineService> {
        // An engine without physics is left as it is. Gravity acts along y alone, and the constant
        // is negated, so a positive value pulls down. The null result means there is no service to
        // hand over: the callback is wanted only for its effect.
        if (e.hasPhysics()) e.physics().setGravity({0, -float(facts::kGravity), 0});
        return nullptr;
    });
}
