#include "hud/drive_hud.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "autopilot/run_tracker.h"
#include "engine/engine.h"
#include "engine/physics/vehicle_controller.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "engine/widgets/text.h"
#include "engine/translations.h"
#include "progress/coins.h"
#include "progress/game_mode.h"

void DriveHud::declare(rw::ClassBuilder<DriveHud>& c) {
    c.field("Panel", &DriveHud::hudPanel)
        .field("Speed", &DriveHud::speedLabel)
        .field("Time", &DriveHud::timeLabel)
        .field("NitroOn", &DriveHud::nitroLamp)
        .field("Air", &DriveHud::airLabel)
        .field("SlowMotion", &DriveHud::slowMotionBanner)
        .field("Cash", &DriveHud::balanceLabel)
        .field("Mode", &DriveHud::modeLabel);
}

void DriveHud::beforeFirstFrame() { mode_ = int32_t(progress::gameMode(engine().prefs())); }

std::string DriveHud::modeText(int32_t mode, double target) {
    if (progress::GameMode(mode) != progress::GameMode::TimeTrial) return "";
    if (!std::isfinite(target) || target < 0) return rw::marked("No best time yet");
    return rw::fill(rw::marked("Target {}"), {runTimeText(target)});
}

// Both read every frame, so rounded by hand rather than through the maths
// library: the same figures for every value a car or a run clock reaches
// (non-negative, far below 2^52).
long DriveHud::wholeKmh(float kmh) {
    if (!std::isfinite(kmh)) return 0;
    const double k = std::fabs(double(kmh));
    return k < 1e15 ? long(k + 0.5) : long(std::lround(k));  // half away from zero, as lround
}

long DriveHud::tenths(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    const double t = seconds * 10 + 1e-6;
    return t < 1e15 ? long(t) : long(std::floor(t));  // truncation is the floor of a positive figure
}

std::string DriveHud::speedText(float kmh) { return std::to_string(wholeKmh(kmh)); }

std::string DriveHud::runTimeText(double seconds) {
    const long tenths = DriveHud::tenths(seconds);
    // "M:SS.T", written out by hand: it changes every frame of a run.
    char out[32];
    char* end = std::to_chars(out, out + 24, tenths / 600).ptr;
    const long secs = (tenths / 10) % 60;
    *end++ = ':';
    *end++ = char('0' + secs / 10);
    *end++ = char('0' + secs % 10);
    *end++ = '.';
    *end++ = char('0' + tenths % 10);
    return std::string(out, end);
}

std::string DriveHud::airText(float seconds) {
    char out[32];
    std::snprintf(out, sizeof out, "%.1f s", std::isfinite(seconds) && seconds > 0 ? double(seconds) : 0.0);
    return out;
}

// A label is written when what it shows changes, or when something else
// wrote it since: its figure is read every frame, its text made rarely.
template <class Make>
void DriveHud::show(rw::Text* label, Shown& shown, long value, Make make) {
    if (!label) return;
    if (value == shown.value && label->text == shown.text) return;
    shown.value = value;
    shown.text = make();
    label->text = shown.text;
}

void DriveHud::frameStep() {
    rw::Engine& e = engine();
    // Read again only when the store may have changed: a lookup by name
    // every frame is the HUD's dearest read.
    if (const uint64_t rev = e.prefs().revision(); !coinsRead_ || rev != coinsRevision_) {
        coins_ = progress::balance(e.prefs());
        coinsRevision_ = rev;
        coinsRead_ = true;
    }
    const long coins = coins_;
    show(balanceLabel.get(), balanceShown_, coins, [&] { return " " + std::to_string(coins); });

    RunTracker* run = RunTracker::current(e);
    bool going = run && run->started() && !run->finished() && !run->failing();
    rw::setActive(hudPanel, going);
    rw::VehicleController* car = run ? run->car() : nullptr;
    if (!going) return;
    const float kmh = car ? car->speed() : 0;
    show(speedLabel.get(), speedShown_, wholeKmh(kmh), [&] { return speedText(kmh); });
    if (progress::GameMode(mode_) == progress::GameMode::FreeDrive) {
        show(timeLabel.get(), timeShown_, -1, [] { return std::string(rw::marked("Free drive")); });
    } else {
        const double time = run->time();
        show(timeLabel.get(), timeShown_, tenths(time), [&] { return runTimeText(time); });
    }
    if (rw::Text* t = modeLabel.get()) {
        const double target = run->target();
        show(t, modeShown_, target >= 0 ? tenths(target) : -1, [&] { return modeText(mode_, target); });
        if (rw::SceneObject* box = t->object().parent(); box && box->activeSelf() == t->text.empty())
            box->setActive(!t->text.empty());
    }
    rw::setActive(nitroLamp, car && car->nitro);
    const float scale = e.clock().timeScale();
    rw::setActive(slowMotionBanner, scale > 0.01f && scale < 0.99f);  // a pause (near 0) is not slow motion

    const auto& jumps = run->jumps();
    double now = e.clock().realTime();
    if (jumps.size() < jumpsSeen_) jumpsSeen_ = 0;  // a restarted run
    if (jumps.size() > jumpsSeen_) {
        jumpsSeen_ = jumps.size();
        if (rw::Text* t = airLabel.get()) t->text = airText(jumps.back().air);
        popupUntil_ = now + kPopupSeconds;
    }
    if (rw::Text* t = airLabel.get()) t->object().setActive(now < popupUntil_);
}
