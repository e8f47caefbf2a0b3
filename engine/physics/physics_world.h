#pragma once
// The physics world. (Placeholder until rigid bodies arrive.)

namespace rw {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    // Advances the world by one fixed step and delivers trigger events.
    void step(float dt);

private:
    Engine& engine_;
};

}  // namespace rw
