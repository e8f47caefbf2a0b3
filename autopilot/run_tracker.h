#pragma once
// What the current run measured, for the HUD, best times and replays, and
// the driver's `run`. One RunTracker sits in the driving scene; it watches
// the active car in every physics step from the mission start (the mission
// dialog's start; at once in a scene without a gameplay controller) until
// the car arrives in the finish zone, where the figures stop.
//
// The run is told nothing by the rest of the game; it reads what a player
// sees. A fail is the fail text coming up (a fail zone or spikes, once per
// failure, however many hazards are touched); a reset is that text going
// again, which only the continue to a reset point does, or a respawn,
// which says so (countRespawn). A nitro pickup
// counts every push it gives the car. The car is in the air while none of
// its four wheels touches the ground; each airborne stretch of at least
// kJumpSeconds is a jump: its air time, the level distance from take-off to
// landing and the height of its highest point above the take-off. A car
// moved from one step to the next farther than it could drive (a reset, a
// test placing it) adds no distance, and an airborne stretch it was in
// counts for no jump.

#include <cstdint>
#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

class Parking;
class BoostPickup;

namespace rw {
class VehicleController;
}

class RunTracker : public rw::Component {
    RW_COMPONENT(RunTracker)
public:
    // Authored with the scene.
    rw::ObjectRef failText;
    rw::CompRef<Parking> finish;

    struct Jump {
        float air = 0;       // seconds of game time
        float distance = 0;  // metres, level distance from take-off to landing
        float height = 0;    // metres, highest point above the take-off
    };

    static constexpr float kJumpSeconds = 0.5f;
    // Farther than a car moves in one physics step at any speed it reaches.
    static constexpr float kPlacedMetres = 8;

    static void declare(rw::ClassBuilder<RunTracker>& c);
    // The tracker of `engine`'s scene, or nullptr; costs no scene walk.
    static RunTracker* current(rw::Engine& engine);

    int32_t level() const { return level_; }
    bool started() const { return started_; }
    // Game seconds since the mission started, stopped at the finish.
    double time() const;
    float distance() const { return distance_; }
    float airtime() const { return airtime_; }
    const std::vector<Jump>& jumps() const { return jumps_; }
    int32_t resets() const { return resets_; }
    int32_t fails() const { return fails_; }
    int32_t nitro() const { return nitro_; }
    bool finished() const { return finished_; }
    // The fail text is up: the car has failed and not been reset yet.
    bool failing() const { return failShown_; }
    // A respawn (the player's way back to the last reset point, with no
    // fail to undo) is one more reset.
    void countRespawn() { ++resets_; }
    // A time trial's target (progress/game_mode.h): the level's best time
    // in game seconds, set when the run starts; negative when there is none.
    double target() const { return target_; }
    void setTarget(double seconds) { target_ = seconds; }
    // The car being driven, or nullptr.
    rw::VehicleController* car() const;

protected:
    void beforeFirstFrame() override;
    void physicsStep() override;

private:
    bool missionRunning() const;
    void watchFailText();
    void watchCar(rw::VehicleController& car, float dt);
    int32_t boostsGiven() const;

    int32_t level_ = 0;
    bool started_ = false;
    double startTime_ = 0;
    double endTime_ = 0;
    float distance_ = 0;
    float airtime_ = 0;
    std::vector<Jump> jumps_;
    int32_t resets_ = 0;
    int32_t fails_ = 0;
    int32_t nitro_ = 0;
    int32_t boostsAtStart_ = 0;
    bool finished_ = false;
    double target_ = -1;

    bool failShown_ = false;
    rw::ObjectRef car_;
    rw::Vec3 lastPos_;
    bool inAir_ = false;
    float airFor_ = 0;
    rw::Vec3 takeOff_;
    float peak_ = 0;
    std::vector<rw::CompRef<BoostPickup>> pickups_;
};
