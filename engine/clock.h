#pragma once
// Game time. The frame's real duration is scaled by the time scale; physics
// runs in fixed steps of game time taken from an accumulator, so at a tiny
// time scale physics barely runs. Inside a physics step the step length is
// the frame's time step.

#include <cstdint>

namespace rw {

class GameClock {
public:
    static constexpr float kPhysicsStep = 0.02f;

    float timeScale() const { return timeScale_; }
    void setTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    // Scaled seconds of this frame, or the physics step inside physics.
    float deltaTime() const { return inPhysics_ ? kPhysicsStep : dt_; }
    float unscaledDeltaTime() const { return realDt_; }
    float physicsStep() const { return kPhysicsStep; }
    bool inPhysics() const { return inPhysics_; }

    double time() const { return time_; }          // game seconds since start
    double realTime() const { return realTime_; }  // real seconds since start
    uint64_t frameCount() const { return frames_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Everything that decides when the coming frames step physics and
    // resume routines, to start a replay exactly where its run started.
    struct State {
        double time = 0, realTime = 0, physicsAccum = 0;
        uint64_t frames = 0;
        float timeScale = 1;
        int targetFrameRate = -1;
    };
    State state() const { return {time_, realTime_, physicsAccum_, frames_, timeScale_, targetFrameRate_}; }
    void restore(const State& s) {
        time_ = s.time;
        realTime_ = s.realTime;
        physicsAccum_ = s.physicsAccum;
        frames_ = s.frames;
        timeScale_ = s.timeScale;
        targetFrameRate_ = s.targetFrameRate;
    }

private:
    friend class Engine;
    float timeScale_ = 1;
    float dt_ = 0;
    float realDt_ = 0;
    double time_ = 0;
    double realTime_ = 0;
    double physicsAccum_ = 0;
    uint64_t frames_ = 0;
    bool inPhysics_ = false;
    int targetFrameRate_ = -1;
};

}  // namespace rw
