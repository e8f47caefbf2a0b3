#pragma once
// A nitro pickup: a trigger volume shown by a sprite. When the player's car
// drives through it, the car gains kBoost x step m/s per second along the
// pickup's forward direction (30000 x step: 12 m/s at a 0.02 s physics
// step, whatever its mass; assets/game_facts.json "pickupForce"), the sprite is hidden, and the scene-wide `NOS` flag starts the
// zoom: every pickup, each frame, eases the main camera's field of view
// towards its own `zoomFov` by its own factor `t` until the view reaches `zoomFov`,
// then snaps it back to 60. `t` is never reset, so a pickup's later zooms
// start faster.
//
// The car is recognised by the tag of the root of the hierarchy that holds
// the collider, reached through the collider object's parent: a collider on
// the car's root itself yields no candidate, one on a child does.

#include <cstdint>

#include "engine/class_info.h"
#include "engine/component.h"
#include "progress/game_facts.h"

class BoostPickup : public rw::Component {
    RW_COMPONENT(BoostPickup)
public:
    int32_t zoomFov = 0;

private:
    float t = 0.01f;

public:
    // A zoom is running; one flag shared by the scene's pickups.
    bool zoomRunning() const;
    void setZoomRunning(bool on);

    static constexpr float kBoost = float(facts::kPickupForce);  // acceleration per unit of time step
    static constexpr float kZoomGrowth = 0.1f;  // growth of `t` per second of game time
    static constexpr float kRestingFov = 60;

    static void declare(rw::ClassBuilder<BoostPickup>& c);
    // Tests: the class-wide flag back to its start value.

    // Hides the pickup's sprite; its trigger volume stays.
    void endZoom();

    float zoomFactor() const { return t; }
    // How often this pickup has pushed the player's car.
    int32_t boostsGiven() const { return boosts_; }

protected:
    void frameStep() override;
    void triggerEntered(const rw::TriggerContact& c) override;

private:
    int32_t boosts_ = 0;
    bool zoomRunning_ = false;  // meaningful on the scene's latest pickup
};
