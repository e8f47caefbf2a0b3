#pragma once
// The driving scene's heads-up display, over widgets authored in the
// canvas: the car's speed, the nitro's state, the run's time, a short
// air-time popup ("1.8 s") after every jump, a banner while slow motion is
// on, and the coin balance as it is stored, at every moment (so a finish
// tally or a rewarded video shows at once). It reads the run tracker and
// the car and writes only its own widgets; the panel shows while a run
// goes and hides in the garage, at the finish and while a fail is up. The
// game mode (progress/game_mode.h) shows on it: a time trial's target under
// the run's time, and in a free drive "Free drive" where the time would be.

#include <cstdint>
#include <limits>
#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"

namespace rw {
class Text;
}

class DriveHud : public rw::Component {
    RW_COMPONENT(DriveHud)
public:
    rw::ObjectRef hudPanel;          // the HUD's widgets, shown while a run goes
    rw::CompRef<rw::Text> speedLabel;  // "87"
    rw::CompRef<rw::Text> timeLabel;   // "1:05.3"
    rw::ObjectRef nitroLamp;        // lit while the nitro burns
    rw::CompRef<rw::Text> airLabel;    // the air-time popup
    rw::ObjectRef slowMotionBanner;     // the banner
    rw::CompRef<rw::Text> balanceLabel;   // the balance
    rw::CompRef<rw::Text> modeLabel;      // "Target 1:05.3", in a box of its own (its parent)

    // How long the air-time popup stays, in real seconds.
    static constexpr double kPopupSeconds = 2.0;

    static void declare(rw::ClassBuilder<DriveHud>& c);

    static std::string speedText(float kmh);      // whole km/h, never negative
    static std::string runTimeText(double seconds);  // m:ss.t
    static std::string airText(float seconds);    // "1.8 s"
    // The mode's line: "Target 1:05.3" (or "No best time yet") in a time
    // trial, "" in the other modes.
    static std::string modeText(int32_t mode, double target);

protected:
    void beforeFirstFrame() override;
    void frameStep() override;

private:
    int32_t mode_ = 0;  // the game mode, read when the scene starts
    // What a label was last given: the figure and the text made of it.
    struct Shown {
        long value = std::numeric_limits<long>::min();
        std::string text;
    };
    template <class Make>
    static void show(rw::Text* label, Shown& shown, long value, Make make);
    static long wholeKmh(float kmh);
    static long tenths(double seconds);  // of the run's clock, as shown

    Shown balanceShown_, speedShown_, timeShown_, modeShown_;
    // The balance as last read, and the store's revision then.
    long coins_ = 0;
    uint64_t coinsRevision_ = 0;
    bool coinsRead_ = false;
    size_t jumpsSeen_ = 0;
    double popupUntil_ = -1;
};
