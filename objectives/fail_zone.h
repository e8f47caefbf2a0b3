#pragma once
// A fail zone: a trigger volume where the car must not go. When the
// player's car enters it the driving controls are hidden, the fail text is
// shown, the camera stops following the car and the sound is muted; five
// seconds of game time later the fail panel opens, the level failed ad
// placement runs and the game is slowed almost to a stop. The car itself
// is left to physics. Every entry starts its own delayed failure.

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/routine.h"

class FailZone : public rw::Component {
    RW_COMPONENT(FailZone)
public:
    rw::ObjectRef failPanel;
    rw::ObjectRef failText;
    rw::ObjectRef rescuePanel;
    rw::ObjectRef driveCamera;  // carries the chase camera
    rw::ObjectRef outerPanel;

    static constexpr double kFailPanelDelaySeconds = 5;
    // Not 0: the game is slowed a thousandfold, not stopped.
    static constexpr float kFailedTimeScale = 0.001f;

    static void declare(rw::ClassBuilder<FailZone>& c);

protected:
    void triggerEntered(const rw::TriggerContact& c) override;

private:
    rw::Routine showFail();
};
