/*
 * Shows the figures of the garage model on display as four bars and a top-speed text. Each frame
 * asks PlayGame for its model and returns early if that model is already drawn. The figures are
 * kept after the first read.
 */
#include "hud/car_stats.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/widgets/slider.h"
#include "engine/widgets/text.h"
#include "gameplay/play_game.h"

void CarStats::declare(rw::ClassBuilder<CarStats>& c) {
    c.field("Speed", &CarStats::Speed)
        .field("Acceleration", &CarStats::Acceleration)
        .field("Grip", &CarStats::Grip)
        .field("AirControl", &CarStats::AirControl)
        .field("TopSpeed", &CarStats::TopSpeed);
}

std::vector<CarFigures> CarStats::garageFigures(const PlayGame& game) {
    std::vector<CarFigures> out;
    for (const rw::ObjectRef& ref : game.carModels) {
        const rw::SceneObject* car = ref.get();
        // A missing car still gets an entry, so positions in the list stay equal to model numbers.
        out.push_back(car ? carFigures(*car) : CarFigures{});
    }
    return out;
}

void CarStats::frameStep() {
    PlayGame* game = engine().scene().latest<PlayGame>();
    if (!game) return;
    if (models_.empty()) models_ = garageFigures(*game);
    const int model = game->modelShown();
    if (model == shown_) return;
    shown_ = model;
    const CarBars bars = carBars(models_, size_t(model));
    // Each bar value is a fraction of its slider's range: 0.5 on a slider from 20 to 100 sets 60.
    for (auto [slider, value] : {std::pair{&Speed, bars.speed}, std::pair{&Acceleration, bars.acceleration},
                                 std::pair{&Grip, bars.grip}, std::pair{&AirControl, bars.airControl}})
        if (rw::Slider* s = slider->get()) s->setValue(s->minValue() + value * (s->maxValue() - s->minValue()));
    if (rw::Text* t = TopSpeed.get()) {
        const bool known = model >= 0 && size_t(model) < models_.size() && models_[size_t(model)].known;
        t->text = known ? std::to_string(int(std::lround(models_[size_t(model)].topSpeed))) + " km/h" : "";
    }
}
