#pragma once
// The garage's stats: bars for the top speed, acceleration, grip and air
// control of the model on the turntable beside its name plate, each against
// the other models of the garage (gameplay/car_figures.h), kept up to date
// as the player browses; and the model's top speed in words. The bars and
// the text are authored widgets.

#include <vector>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "gameplay/car_figures.h"

namespace rw {
class Slider;
class Text;
}  // namespace rw

class PlayGame;

class CarStats : public rw::Component {
    RW_COMPONENT(CarStats)
public:
    rw::CompRef<rw::Slider> Speed;
    rw::CompRef<rw::Slider> Acceleration;
    rw::CompRef<rw::Slider> Grip;
    rw::CompRef<rw::Slider> AirControl;
    rw::CompRef<rw::Text> TopSpeed;  // "206 km/h"

    static void declare(rw::ClassBuilder<CarStats>& c);

    // The figures of every model of `game`'s garage, by model number.
    static std::vector<CarFigures> garageFigures(const PlayGame& game);

protected:
    void frameStep() override;

private:
    std::vector<CarFigures> models_;  // read once: a car's figures do not change
    int shown_ = -1;
};
