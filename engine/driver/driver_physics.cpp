// Driver commands of the physics layer:
//   drive THROTTLE STEER BRAKE [NITRO [HANDBRAKE]]
//       input for the first running vehicle controller: throttle -1..1,
//       steer -1..1, brake 0..1, nitro and handbrake 0 or 1; the input
//       stays until the next drive.
//   place REF X Y Z YAW
//       puts the object at a world position, turned YAW degrees about world
//       up; a body's motion is stopped.
// and, in `get` answers of objects with a rigid body: kinematic, mass,
// velocity, angularVelocity (with a vehicle controller also speed and gear;
// with a wheel collider, grounded).

#include "engine/class_info.h"
#include "engine/driver/driver_impl.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"

namespace rw {

namespace {

bool parseSwitch(const std::string& s, const char* what) {
    if (s == "1" || s == "true") return true;
    if (s == "0" || s == "false") return false;
    throw DriverError(std::string("expected 0 or 1 for ") + what + ", got '" + s + "'");
}

}  // namespace

void addPhysicsCommands(Driver::Impl& d) {
    d.commands["drive"] = [](Driver::Impl& d, const CommandLine& c) -> Json {
        if (c.args.size() < 3 || c.args.size() > 5)
            throw DriverError("usage: drive THROTTLE STEER BRAKE [NITRO [HANDBRAKE]]");
        float throttle = float(parseNumber(c.args[0], -1, 1, "throttle"));
        float steer = float(parseNumber(c.args[1], -1, 1, "steer"));
        float brake = float(parseNumber(c.args[2], 0, 1, "brake"));
        bool nitro = c.args.size() > 3 && parseSwitch(c.args[3], "nitro");
        bool handbrake = c.args.size() > 4 && parseSwitch(c.args[4], "handbrake");
        VehicleController* car = d.engine.physics().firstRunningVehicle();
        if (!car) throw DriverError("no running vehicle controller");
        car->setInput(throttle, steer, brake, nitro, handbrake);
        return Json{{"car", car->object().path()}, {"speed", num(car->speed())}};
    };

    d.commands["place"] = [](Driver::Impl& d, const CommandLine& c) -> Json {
        if (c.args.size() != 5) throw DriverError("usage: place REF X Y Z YAW");
        SceneObject& o = d.resolveObject(c.args[0]);
        const double lim = 1e7;
        Vec3 p{float(parseNumber(c.args[1], -lim, lim, "x")), float(parseNumber(c.args[2], -lim, lim, "y")),
               float(parseNumber(c.args[3], -lim, lim, "z"))};
        float yaw = float(parseNumber(c.args[4], -36000, 36000, "yaw"));
        o.transform().setPose(p, Quat::axisAngle(Vec3::up(), yaw));
        if (auto* rb = o.component<RigidBody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
        Vec3 w = o.transform().position();
        return Json{{"worldPosition", vec(w.x, w.y, w.z)}};
    };

    d.getExtras.push_back([](Driver::Impl&, SceneObject& o, Json& j) {
        if (auto* rb = o.component<RigidBody>()) {
            Vec3 v = rb->velocity(), w = rb->angularVelocity();
            j["kinematic"] = rb->isKinematic();
            j["mass"] = num(rb->mass());
            j["velocity"] = vec(v.x, v.y, v.z);
            j["angularVelocity"] = vec(w.x, w.y, w.z);
        }
        if (auto* car = o.component<VehicleController>()) {
            j["speed"] = num(car->speed());
            j["gear"] = car->gear();
        }
        if (auto* wheel = o.component<WheelCollider>()) j["grounded"] = wheel->isGrounded();
    });
}

}  // namespace rw
