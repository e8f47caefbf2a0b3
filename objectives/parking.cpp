// The finish zone: arrival, the three-phase tally and the completion.
//
// The tally keeps to one phase per frame: a frame either raises the running
// slider or ends its phase, and the next phase starts on the frame after.
// The amount credited for a phase is the integer part of the first slider
// value at or above the target, the same number its text shows.

#include "objectives/parking.h"

#include <climits>
#include <string>

#include "ads/ad_placements.h"
#include "engine/engine.h"
#include "engine/physics/rigid_body.h"
#include "engine/preference_store.h"
#include "engine/random.h"
#include "engine/scene_object.h"
#include "objectives/objective_helpers.h"
#include "progress/progress_keys.h"

namespace {

constexpr double kPointsDelaySeconds = 5;
constexpr double kCompleteDelaySeconds = 2;
constexpr float kTimeRate = 40;    // slider units per second of game time
constexpr float kStuntsRate = 50;
constexpr float kBonusRate = 40;

}  // namespace

void Parking::declare(rw::ClassBuilder<Parking>& c) {
    c.field("ParkingBar", &Parking::ParkingBar)
        .field("CompletePanel", &Parking::CompletePanel)
        .field("rcpanel", &Parking::rcpanel)
        .field("PointsPanel", &Parking::PointsPanel)
        .field("outerr", &Parking::outerr)
        .field("PBar", &Parking::PBar)
        .field("TimeSlider", &Parking::TimeSlider)
        .field("BonusSlider", &Parking::BonusSlider)
        .field("StuntsSlider", &Parking::StuntsSlider)
        .field("unlockL", &Parking::unlockL)
        .field("bslider", &Parking::bslider)
        .field("tslider", &Parking::tslider)
        .field("sslider", &Parking::sslider)
        .field("anim", &Parking::anim)
        .field("drivecam", &Parking::drivecam)
        .field("finalCam", &Parking::finalCam)
        .field("shashka", &Parking::shashka)
        .field("BBonusText", &Parking::BBonusText)
        .field("SStuntsText", &Parking::SStuntsText)
        .field("TTimeText", &Parking::TTimeText)
        .field("cashEarned", &Parking::cashEarned)
        .field("Timer", &Parking::Timer)
        .field("bonuser", &Parking::bonuser)
        .field("stunter", &Parking::stunter)
        .field("dumpingvalue", &Parking::dumpingvalue)
        .field("cashnmber", &Parking::cashnmber);
    c.routine("Ddelay", &Parking::Ddelay).routine("completed", &Parking::completed);
}

int32_t Parking::levelExtra(int32_t level) {
    if (level >= 5 && level <= 8) return 200;
    if (level >= 9) return 700;
    return 0;
}

void Parking::beforeFirstFrame() {
    rw::Random& r = engine().random();
    Timer = r.range(20, 101);
    stunter = r.range(30, 150);
    bonuser = r.range(10, 50);
}

void Parking::triggerEntered(const rw::TriggerContact& c) {
    if (!c.other || c.other->tag() != "Player") return;
    arrived_ = true;
    if (auto* rb = c.other->component<rw::RigidBody>()) rb->setKinematic(true);
    if (rw::Animator* a = anim.get()) a->setBool("cal", false);
    rw::setActive(drivecam, false);
    rw::setActive(finalCam, true);
    rw::setActive(shashka, true);
    rw::setActive(rcpanel, false);

    rw::PreferenceStore& prefs = engine().prefs();
    objectives::creditCoins(prefs, kArrivalCoins);
    const int32_t extra = levelExtra(prefs.getInt(progress::kLevelNumber));
    if (extra > 0) objectives::creditCoins(prefs, extra);
    startRoutine("Ddelay");
}

void Parking::triggerLeft(const rw::TriggerContact&) {
    if (rw::Animator* a = anim.get()) a->setBool("Paint", true);
    if (rw::Slider* bar = PBar.get()) bar->setValue(0);
    rw::setActive(ParkingBar, false);
}

rw::Routine Parking::Ddelay() {
    co_await rw::wait(kPointsDelaySeconds);
    rw::setActive(PointsPanel, true);
    tslider = true;
}

bool Parking::tallyStep(rw::Slider& slider, int32_t target, float rate, rw::Text* text) {
    if (!(slider.value() < float(target))) return true;
    slider.setValue(slider.value() + rate * engine().clock().deltaTime());
    // Slider values stay within the authored range, so the cast is safe.
    dumpingvalue = int32_t(slider.value());
    if (text) text->text = "+" + std::to_string(dumpingvalue);
    return false;
}

void Parking::frameStep() {
    // A phase whose slider is missing stays where it is, as one whose
    // range ends below its target would.
    rw::PreferenceStore& prefs = engine().prefs();
    if (tslider) {
        rw::Slider* s = TimeSlider.get();
        if (!s || !tallyStep(*s, Timer, kTimeRate, TTimeText.get())) return;
        tslider = false;
        sslider = true;
        objectives::creditCoins(prefs, dumpingvalue);
        cashnmber = objectives::addClamped(cashnmber, dumpingvalue);
    } else if (sslider) {
        rw::Slider* s = StuntsSlider.get();
        if (!s || !tallyStep(*s, stunter, kStuntsRate, SStuntsText.get())) return;
        sslider = false;
        bslider = true;
        objectives::creditCoins(prefs, dumpingvalue);
        cashnmber = objectives::addClamped(cashnmber, dumpingvalue);
    } else if (bslider) {
        rw::Slider* s = BonusSlider.get();
        if (!s || !tallyStep(*s, bonuser, kBonusRate, BBonusText.get())) return;
        bslider = false;
        cashnmber = objectives::addClamped(cashnmber, dumpingvalue);
        if (rw::Text* t = cashEarned.get()) t->text = " " + std::to_string(cashnmber);
        objectives::creditCoins(prefs, dumpingvalue);
        startRoutine("completed");
    }
}

rw::Routine Parking::completed() {
    co_await rw::wait(kCompleteDelaySeconds);
    log("Successs");
    rw::setActive(PointsPanel, false);
    rw::setActive(CompletePanel, true);
    if (unlockL) {
        rw::PreferenceStore& prefs = engine().prefs();
        const int32_t l = prefs.getInt(progress::kLevelNumber);
        // A hand-edited store at the 32-bit limit stays there.
        if (l < INT32_MAX) prefs.setInt(progress::kLevelNumber, l + 1);
        const int32_t n = prefs.getInt(progress::kLevelNumber);
        if (prefs.getInt(progress::kCompare) < n) prefs.setInt(progress::kCompare, n);
    }
    unlockL = false;
    engine().setListenerVolume(0);
    rw::setActive(CompletePanel, true);
    log("SBB DS");
    placements::levelComplete(engine());
    objectives::openOuterAnimation(engine(), outerr);
}
