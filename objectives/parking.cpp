// The finish zone: arrival, the three-phase tally and the completion.
//
// The tally keeps to one phase per frame: a frame either raises the running
// slider or ends its phase, and the next phase starts on the frame after.
// The amount credited for a phase is the integer part of the first slider
// value at or above the target, the same number its text shows.

#include "objectives/parking.h"

#include <climits>
#include <iterator>
#include <string>

#include "flow/flow_events.h"
#include "engine/audio/sound_mixer.h"
#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/scene_object.h"
#include "objectives/objective_helpers.h"
#include "objectives/objective_sounds.h"
#include "progress/coins.h"
#include "progress/game_mode.h"
#include "progress/progress_keys.h"
#include "progress/scene_names.h"

namespace {

constexpr double kPointsDelaySeconds = 5;
constexpr double kCompleteDelaySeconds = 2;

}  // namespace

void Parking::declare(rw::ClassBuilder<Parking>& c) {
    c.field("ParkingBar", &Parking::parkingBar)
        .field("CompletePanel", &Parking::completePanel)
        .field("rcpanel", &Parking::rescuePanel)
        .field("PointsPanel", &Parking::pointsPanel)
        .field("outerr", &Parking::outerPanel)
        .field("PBar", &Parking::progressBar)
        .field("TimeSlider", &Parking::timeSlider)
        .field("BonusSlider", &Parking::bonusSlider)
        .field("StuntsSlider", &Parking::stuntsSlider)
        .field("unlockL", &Parking::levelAdvanceDue_)
        .field("bslider", &Parking::bonusPhase_)
        .field("tslider", &Parking::timePhase_)
        .field("sslider", &Parking::stuntsPhase_)
        .field("anim", &Parking::tallyAnimator)
        .field("drivecam", &Parking::driveCamera)
        .field("finalCam", &Parking::finishCamera)
        .field("shashka", &Parking::finishEffect)
        .field("BBonusText", &Parking::bonusText)
        .field("SStuntsText", &Parking::stuntsText)
        .field("TTimeText", &Parking::timeText)
        .field("cashEarned", &Parking::coinsText)
        .field("Timer", &Parking::timeScore)
        .field("bonuser", &Parking::bonusScore)
        .field("stunter", &Parking::stuntsScore)
        .field("dumpingvalue", &Parking::tallyValue)
        .field("cashnmber", &Parking::arrivalCoins);
    c.routine("Ddelay", &Parking::showCompletion).routine("completed", &Parking::finishTally);
}

int32_t Parking::levelExtra(int32_t level) {
    if (level >= 5 && level <= 8) return 200;
    if (level >= 9) return 700;
    return 0;
}

void Parking::beforeFirstFrame() {
    objective_sounds::prepare(engine().audio());
    rw::Random& r = engine().random();
    timeScore = r.range(20, 101);
    stuntsScore = r.range(30, 150);
    bonusScore = r.range(10, 50);
    // A free drive earns nothing: drawn all the same, so the game's random
    // numbers run as in the levels, then the tally counts to nothing.
    freeDrive_ = progress::gameMode(engine().prefs()) == progress::GameMode::FreeDrive;
    if (freeDrive_) timeScore = stuntsScore = bonusScore = arrivalCoins = 0;
}

void Parking::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != tags::kPlayer) return;
    arrived_ = true;
    if (auto* rb = c.other->component<rw::RigidBody>()) rb->setKinematic(true);
    if (rw::Animator* a = tallyAnimator.get()) a->setBool("cal", false);
    rw::setActive(driveCamera, false);
    rw::setActive(finishCamera, true);
    rw::setActive(finishEffect, true);
    rw::setActive(rescuePanel, false);

    rw::PreferenceStore& prefs = engine().prefs();
    if (!freeDrive_) {
        progress::credit(prefs, kArrivalCoins);
        const int32_t extra = levelExtra(prefs.getInt(progress::kLevelNumber));
        if (extra > 0) progress::credit(prefs, extra);
    }
    objective_sounds::playCue(engine().audio(), objective_sounds::finishFanfare(engine().audio()));
    startRoutine("Ddelay");
}

void Parking::triggerLeft(const rw::TriggerContact&) {
    if (rw::Animator* a = tallyAnimator.get()) a->setBool("Paint", true);
    if (rw::Slider* bar = progressBar.get()) bar->setValue(0);
    rw::setActive(parkingBar, false);
}

rw::Routine Parking::showCompletion() {
    co_await rw::wait(kPointsDelaySeconds);
    rw::setActive(pointsPanel, true);
    timePhase_ = true;
}

bool Parking::tallyStep(rw::Slider& slider, int32_t target, float rate, rw::Text* text) {
    if (!(slider.value() < float(target))) return true;
    slider.setValue(slider.value() + rate * engine().clock().deltaTime());
    // Slider values stay within the authored range, so the cast is safe.
    const int32_t before = tallyValue;
    tallyValue = int32_t(slider.value());
    coinChimes(before, tallyValue);
    if (text) text->text = std::string("+").append(std::to_string(tallyValue));
    return false;
}

void Parking::coinChimes(int32_t before, int32_t now) {
    constexpr int32_t kCoinsPerChime = 5;
    if (now <= before || now / kCoinsPerChime == before / kCoinsPerChime) return;
    const float pitch = bonusPhase_ ? 1.26f : stuntsPhase_ ? 1.12f : 1.0f;
    rw::SoundMixer& mix = engine().audio();
    objective_sounds::playCue(mix, objective_sounds::coinChime(mix), pitch);
}

void Parking::frameStep() {
    // The three phases in the order they run: each one credits what its
    // slider reached and hands over to the next; the last one shows the
    // total and starts the completion.
    struct Phase {
        bool Parking::*running;
        rw::CompRef<rw::Slider> Parking::*slider;
        int32_t Parking::*target;
        float rate;  // slider units per second of game time
        rw::CompRef<rw::Text> Parking::*text;
    };
    static constexpr Phase kPhases[] = {
        {&Parking::timePhase_, &Parking::timeSlider, &Parking::timeScore, 40, &Parking::timeText},
        {&Parking::stuntsPhase_, &Parking::stuntsSlider, &Parking::stuntsScore, 50, &Parking::stuntsText},
        {&Parking::bonusPhase_, &Parking::bonusSlider, &Parking::bonusScore, 40, &Parking::bonusText},
    };
    constexpr size_t kLast = std::size(kPhases) - 1;

    for (size_t i = 0; i <= kLast; ++i) {
        const Phase& p = kPhases[i];
        if (!(this->*p.running)) continue;
        // A phase whose slider is missing stays where it is, as one whose
        // range ends below its target would.
        rw::Slider* s = (this->*p.slider).get();
        if (!s || !tallyStep(*s, this->*p.target, p.rate, (this->*p.text).get())) return;
        this->*p.running = false;
        progress::credit(engine().prefs(), tallyValue);
        arrivalCoins = progress::addClamped(arrivalCoins, tallyValue);
        if (i < kLast) {
            this->*kPhases[i + 1].running = true;
        } else {
            if (rw::Text* t = coinsText.get()) t->text = std::string(" ").append(std::to_string(arrivalCoins));
            startRoutine("completed");
        }
        return;
    }
}

rw::Routine Parking::finishTally() {
    co_await rw::wait(kCompleteDelaySeconds);
    log("Successs");
    rw::setActive(pointsPanel, false);
    rw::setActive(completePanel, true);
    if (levelAdvanceDue_) {
        rw::PreferenceStore& prefs = engine().prefs();
        const int32_t l = prefs.getInt(progress::kLevelNumber);
        // A hand-edited store at the 32-bit limit stays there.
        if (l < INT32_MAX) prefs.setInt(progress::kLevelNumber, l + 1);
        const int32_t n = prefs.getInt(progress::kLevelNumber);
        // The next level's number still follows (next and replay rely on
        // it), but a free drive unlocks nothing.
        if (!freeDrive_ && prefs.getInt(progress::kCompare) < n) prefs.setInt(progress::kCompare, n);
    }
    levelAdvanceDue_ = false;
    engine().setListenerVolume(0);
    rw::setActive(completePanel, true);
    log("SBB DS");
    flow::raise(engine(), flow::Point::LevelComplete);
    objectives::openOuterAnimation(engine(), outerPanel);
}
