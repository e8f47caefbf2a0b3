#pragma once
// A part of the engine that one of its subfolders supplies: the physics
// world, the sound mix, the simulated ad networks. The engine core knows
// them only by name; a subfolder's provider, added to the class registry,
// makes the part when an engine starts, and the engine calls it at its
// places in the frame (engine/engine.cpp's note). So the core builds and
// links on its own, and an engine made with a registry that lacks a part
// simply runs without it.

#include <functional>
#include <memory>

namespace rw {

class Engine;
class VehicleLook;

class EngineService {
public:
    virtual ~EngineService() = default;
    // Before anything else of the frame, after the clock advanced.
    virtual void frameStarting(double /*realDt*/) {}
    // One fixed physics step, after the components' physics steps.
    virtual void physicsStep(double /*dt*/) {}
    // The frame's last work, after a requested scene load.
    virtual void frameEnded(double /*realDt*/) {}
    // The car the player sees driven (the physics part's first running
    // vehicle), or nullptr.
    virtual const VehicleLook* drivenVehicle() const { return nullptr; }
};

// Makes a part for a starting engine (and attaches its typed face, such as
// Engine::attach(PhysicsWorld&)).
using ServiceProvider = std::function<std::unique_ptr<EngineService>(Engine&)>;

}  // namespace rw
