// PlayGame's garage: the ten car models are browsed one at a time (with
// wrap-around), bought with coins and confirmed. The models shown are the
// cars that are driven, so confirming one just closes the garage and hands
// over to the driving camera and controls.
//
// A browse step that does not wrap runs as a short routine ("NextCar",
// "PreviousCar") that changes the model on the next frame. While one is
// pending, further browse taps are ignored: two steps in flight at once
// would leave two models shown or run the index past 0..9 when a wrap came
// in between. A confirm tap meanwhile waits for the step and then confirms
// the model it shows, if that one is owned (else the confirm button is not
// offered for it); the wait counts game time, so while time stands still the
// tap waits too, and is never lost.

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "flow/flow_events.h"
#include "engine/engine.h"
#include "engine/preference_store.h"
#include "engine/scene_object.h"
#include "gameplay/play_game.h"
#include "progress/coins.h"
#include "progress/progress_keys.h"

namespace {

struct Price {
    std::string_view label;  // what the price label shows
    int32_t coins;           // what is tested and subtracted
};

// Models 1..9 (model 0 is always owned). The labels of models 3 to 7 are
// not their prices; the shop charges the price.
constexpr std::array<Price, PlayGame::kModelCount> kPrices = {{
    {"", 0},
    {" 1500", 1500},
    {" 2000", 2000},
    {" 3000", 2500},
    {" 3500", 3000},
    {" 4000", 3500},
    {" 4500", 4000},
    {" 1500", 4500},
    {" 5000", 5000},
    {" 6000", 6000},
}};

constexpr double kBrowseWait = 0.001;
constexpr double kMessageSeconds = 3;

const Price* priceOf(int model) {
    return model >= 0 && model < PlayGame::kModelCount ? &kPrices[size_t(model)] : nullptr;
}

bool owned(rw::Engine& e, int model) {
    if (model == 0) return true;
    return e.prefs().getInt(progress::carKey(model)) == 1;
}

}  // namespace

void PlayGame::playSelectionEffects() {
    for (auto* fx : {&selectEffect, &selectEffect1, &selectEffect2, &selectEffect3})
        if (rw::ParticleEffect* p = fx->get()) p->play();
}

void PlayGame::nextModel() {
    if (browsePending_) return;
    if (modelShown_ < kModelCount - 1) {
        startRoutine("NextCar");
    } else {
        for (int i = 0; i < kModelCount; ++i) setModelActive(i, false);
        setModelActive(0, true);
        modelShown_ = 0;
        checkModel();
    }
    playSelectionEffects();
}

rw::Routine PlayGame::browseNext() {
    browsePending_ = true;
    co_await rw::wait(kBrowseWait);
    browsePending_ = false;
    // Never past the last model, whatever changed the index meanwhile.
    if (modelShown_ < kModelCount - 1) {
        setModelActive(modelShown_, false);
        ++modelShown_;
        setModelActive(modelShown_, true);
    }
    checkModel();
    confirmAfterBrowse();
}

void PlayGame::previousModel() {
    if (browsePending_) return;
    if (modelShown_ > 0) {
        startRoutine("PreviousCar");
    } else {
        for (int i = 0; i < kModelCount - 1; ++i) setModelActive(i, false);
        setModelActive(kModelCount - 1, true);
        modelShown_ = kModelCount - 1;
        checkModel();
    }
    playSelectionEffects();
}

rw::Routine PlayGame::browsePrevious() {
    browsePending_ = true;
    // Going back, the current model goes at once and the previous one
    // appears a frame later.
    setModelActive(modelShown_, false);
    co_await rw::wait(kBrowseWait);
    browsePending_ = false;
    if (modelShown_ > 0) --modelShown_;
    setModelActive(modelShown_, true);
    checkModel();
    confirmAfterBrowse();
}

void PlayGame::confirmAfterBrowse() {
    if (!std::exchange(confirmPending_, false)) return;
    if (owned(engine(), modelShown_)) confirmModel();
}

void PlayGame::checkModel() {
    if (owned(engine(), modelShown_)) {
        rw::setActive(buyButton, false);
        rw::setActive(selectButton, true);
        rw::setActive(lockImage, false);
        return;
    }
    rw::setActive(buyButton, true);
    rw::setActive(selectButton, false);
    rw::setActive(lockImage, true);
    if (rw::Text* t = priceText.get())
        if (const Price* p = priceOf(modelShown_)) t->text = std::string(p->label);
}

void PlayGame::buyModel() {
    const int k = modelShown_;
    // An owned model is never charged again; its buy button is hidden anyway.
    if (k > 0 && owned(engine(), k)) {
        checkModel();
        return;
    }
    rw::PreferenceStore& prefs = engine().prefs();
    const Price* price = k > 0 ? priceOf(k) : nullptr;
    if (price && progress::spend(prefs, price->coins)) {
        prefs.setInt(progress::carKey(k), 1);
        showBalance();
        rw::setActive(buyButton, false);
        rw::setActive(purchasedText, true);
    } else {
        rw::setActive(lowCashText, true);
    }
    invokeAfter("textoff", kMessageSeconds);
    checkModel();
}

void PlayGame::hideShopTexts() {
    rw::setActive(purchasedText, false);
    rw::setActive(lowCashText, false);
}

void PlayGame::confirmModel() {
    if (browsePending_) {
        confirmPending_ = true;
        return;
    }
    flow::raise(engine(), flow::Point::CarSelected);
    engine().prefs().setInt(progress::kMNum, modelShown_);
    rw::setActive(carSelectionPanel, false);
    rw::setActive(rescuePanel, true);
    rw::setActive(driveCamera, true);
    rw::setActive(garageCamera, false);
}
