// The garage: browsing the ten models with wrap-around, the buy and confirm
// buttons, the price table (labels and prices differ for models 3 to 7),
// the purchase messages, confirming a car, and browse taps that arrive
// before the last step has happened.

#include <gtest/gtest.h>

#include <random>

#include "engine/visual/particle_effect.h"
#include "engine/widgets/text.h"
#include "progress/progress_keys.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

const std::string kNext = std::string(kGarage) + "/NextButton";
const std::string kPrevious = std::string(kGarage) + "/PreviousButton";
const std::string kBuy = std::string(kGarage) + "/BuyButton";
const std::string kSelect = std::string(kGarage) + "/SelectButton";
const std::string kLock = std::string(kGarage) + "/LockImage";
const std::string kPurchased = std::string(kGarage) + "/PurchasedText";
const std::string kLowCash = std::string(kGarage) + "/LowCashText";

class GarageScene : public DrivingScene {
public:
    DrivingScene& s = *this;
    // Steps forward to model k from model 0, one tap and one frame at a time.
    void browseTo(int k) {
        for (int i = 0; i < k; ++i) {
            s.press(kNext);
            s.h().step(1);
        }
        ASSERT_EQ(s.game().modelShown(), k);
    }
    std::string label() { return s.h().at<rw::Text>(kBuy + "/CashRequired")->text; }
    std::string balance() { return s.h().at<rw::Text>("/Canvas/Balance/Amount")->text; }
    // Exactly one of buy and confirm shows, and the lock goes with buy.
    bool showsBuy() {
        EXPECT_NE(s.shown(kBuy), s.shown(kSelect));
        EXPECT_EQ(s.shown(kBuy), s.shown(kLock));
        return s.shown(kBuy);
    }
    int sparks() {
        int plays = 0;
        for (int k = 0; k < 4; ++k)
            plays += s.h().at<rw::ParticleEffect>("/Garage/Sparks" + std::to_string(k))->plays();
        return plays;
    }
};

class Garage : public ::testing::Test, public GarageScene {};

TEST_F(Garage, NextOnTheLastModelShowsTheFirstAtOnceAndPreviousOnTheFirstShowsTheLast) {
    s.start({{"MNum", 9}, {"car9", 1}});
    s.press(kNext);
    EXPECT_EQ(s.activeCars(), std::vector<int>{0});
    EXPECT_EQ(s.game().modelShown(), 0);
    EXPECT_EQ(sparks(), 4);
    EXPECT_FALSE(showsBuy());

    s.press(kPrevious);
    EXPECT_EQ(s.activeCars(), std::vector<int>{9});
    EXPECT_EQ(s.game().modelShown(), 9);
    EXPECT_EQ(sparks(), 8);
    EXPECT_FALSE(showsBuy());  // model 9 is owned in this store
}

TEST_F(Garage, ABrowseStepShowsTheNextModelOneFrameLater) {
    s.start();
    s.press(kNext);
    EXPECT_EQ(sparks(), 4);                            // the effects play at once
    EXPECT_EQ(s.activeCars(), std::vector<int>{0});    // going forward, the current one stays up
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{1});
    EXPECT_EQ(s.game().modelShown(), 1);

    s.press(kPrevious);
    EXPECT_TRUE(s.activeCars().empty());               // going back, it goes at once
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{0});
}

TEST_F(Garage, TenStepsEitherWayComeBackRoundWithOneModelShownAtATime) {
    s.start();
    for (const std::string& button : {kNext, kPrevious}) {
        const int dir = button == kNext ? 1 : -1;
        for (int i = 1; i <= 10; ++i) {
            s.press(button);
            s.h().step(1);
            const int want = ((dir * i) % 10 + 10) % 10;
            EXPECT_EQ(s.activeCars(), std::vector<int>{want}) << button << " step " << i;
            EXPECT_EQ(showsBuy(), want != 0);
        }
    }
}

TEST_F(Garage, EachModelShowsItsLabelWhileNotOwned) {
    const char* labels[10] = {"", " 1500", " 2000", " 3000", " 3500", " 4000", " 4500", " 1500", " 5000", " 6000"};
    s.start();
    for (int k = 1; k <= 9; ++k) {
        s.press(kNext);
        s.h().step(1);
        EXPECT_TRUE(showsBuy()) << k;
        EXPECT_EQ(label(), labels[k]) << k;
    }
}

struct PriceCase {
    int model;
    int price;
};
const PriceCase kPrices[] = {{1, 1500}, {2, 2000}, {3, 2500}, {4, 3000}, {5, 3500},
                             {6, 4000}, {7, 4500}, {8, 5000}, {9, 6000}};

TEST(GaragePrices, ExactlyThePriceBuysTheModelAndLeavesNothing) {
    for (const PriceCase& c : kPrices) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        GarageScene s;
        s.start({{"cashin", c.price}});
        s.browseTo(c.model);
        s.h().takeLog();
        s.press(kBuy);
        EXPECT_EQ(s.pref("cashin"), 0);
        EXPECT_EQ(s.pref(progress::carKey(c.model).c_str()), 1);
        EXPECT_EQ(s.balance(), " 0");
        EXPECT_FALSE(s.showsBuy());
        EXPECT_TRUE(s.shown(kPurchased));
        EXPECT_FALSE(s.shown(kLowCash));
        // The message goes after three seconds of game time.
        s.h().advance(2.9);
        EXPECT_TRUE(s.shown(kPurchased));
        s.h().advance(0.2);
        EXPECT_FALSE(s.shown(kPurchased));
    }
}

TEST(GaragePrices, OneCoinShortShowsTheLowBalanceMessageAndChangesNothing) {
    for (const PriceCase& c : kPrices) {
        SCOPED_TRACE("model " + std::to_string(c.model));
        GarageScene s;
        s.start({{"cashin", c.price - 1}});
        s.browseTo(c.model);
        s.press(kBuy);
        EXPECT_EQ(s.pref("cashin"), c.price - 1);
        EXPECT_EQ(s.pref(progress::carKey(c.model).c_str()), 0);
        EXPECT_EQ(s.balance(), " " + std::to_string(c.price - 1));  // as shown at the start
        EXPECT_TRUE(s.showsBuy());
        EXPECT_TRUE(s.shown(kLowCash));
        EXPECT_FALSE(s.shown(kPurchased));
        s.h().advance(3.1);
        EXPECT_FALSE(s.shown(kLowCash));
    }
}

TEST_F(Garage, ModelSevenIsLabelledFifteenHundredButCostsFortyFiveHundred) {
    s.start({{"cashin", 1500}});
    browseTo(7);
    EXPECT_EQ(label(), " 1500");
    s.press(kBuy);
    EXPECT_TRUE(s.shown(kLowCash));
    EXPECT_EQ(s.pref("cashin"), 1500);
    EXPECT_EQ(s.pref("car7"), 0);
}

TEST_F(Garage, AnOwnedModelIsNeverChargedAgain) {
    s.start({{"cashin", 9000}, {"car2", 1}});
    browseTo(2);
    EXPECT_FALSE(showsBuy());
    s.game().buyModel();  // the button is hidden; only a direct call gets here
    EXPECT_EQ(s.pref("cashin"), 9000);
    EXPECT_FALSE(showsBuy());
}

TEST_F(Garage, ConfirmingModelFourStoresItAndTheNextLoadStartsWithIt) {
    s.start({{"car4", 1}});
    browseTo(4);
    EXPECT_FALSE(showsBuy());
    s.press(kSelect);
    EXPECT_EQ(s.pref("MNum"), 4);
    EXPECT_FALSE(s.shown(kGarage));
    EXPECT_TRUE(s.shown("/Canvas/RcPanel"));
    EXPECT_TRUE(s.shown("/DriveCam"));
    EXPECT_FALSE(s.shown("/GarageCam"));
    EXPECT_EQ(s.activeCars(), std::vector<int>{4});  // the car shown is the car driven

    s.h().load("GamePlay");
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{4});
    EXPECT_EQ(s.game().modelShown(), 4);
    EXPECT_TRUE(s.shown(kGarage));
}

// A second tap before the step of the first one has happened is ignored,
// so one model is shown at a time and the index stays within 0..9.
TEST_F(Garage, TapsWhileAStepIsPendingAreIgnored) {
    s.start({{"car8", 1}});
    s.press(kNext);
    s.press(kNext);
    EXPECT_EQ(sparks(), 4);
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{1});

    // Back from 1 and, before that lands, forward: would leave 0 and 2 shown.
    s.press(kPrevious);
    s.press(kNext);
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{0});

    // Back from 0 wraps at once; a second back in the same frame is ignored
    // only while a step is pending, so it steps from 9 to 8.
    s.press(kPrevious);
    EXPECT_EQ(s.activeCars(), std::vector<int>{9});
    s.press(kPrevious);
    s.press(kNext);  // would wrap 9 to 0 under the pending step to 8
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{8});
    EXPECT_EQ(s.game().modelShown(), 8);

    // A confirm while a step is pending waits for it; the step lands on
    // model 9, which is not owned, so nothing is confirmed.
    s.press(kNext);
    s.press(kSelect);
    EXPECT_TRUE(s.shown(kGarage));
    EXPECT_EQ(s.pref("MNum"), 0);
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{9});
    EXPECT_TRUE(s.shown(kGarage));
    EXPECT_EQ(s.pref("MNum"), 0);
}

TEST_F(Garage, AConfirmDuringABrowseStepActsOnceTheStepIsDone) {
    for (bool timeStandsStill : {false, true}) {
        SCOPED_TRACE(timeStandsStill ? "controls panel open" : "running");
        s.start({{"car1", 1}, {"MNum", 0}});
        if (timeStandsStill) s.press("/Canvas/CarcPanellbtn");
        s.press(kNext);
        s.press(kSelect);
        EXPECT_TRUE(s.shown(kGarage));  // not yet: the step is pending
        s.h().step(timeStandsStill ? 30 : 0);
        if (timeStandsStill) {
            EXPECT_TRUE(s.shown(kGarage));
            s.press("/Canvas/CarcPanell/CloseButton");
        }
        s.h().step(1);
        EXPECT_EQ(s.activeCars(), std::vector<int>{1});
        EXPECT_FALSE(s.shown(kGarage));
        EXPECT_EQ(s.pref("MNum"), 1);
        s.h().step(1);
        EXPECT_EQ(s.pref("MNum"), 1);  // once
    }
}

TEST_F(Garage, RandomTapsKeepOneModelShownAndTheIndexInRange) {
    s.start();
    std::mt19937 rng(7);
    for (int i = 0; i < 600; ++i) {
        s.h().press(rng() % 2 ? kNext : kPrevious);
        if (rng() % 3 == 0) s.h().step(1);
        if (!s.game().browsePending()) {
            const int k = s.game().modelShown();
            ASSERT_GE(k, 0);
            ASSERT_LE(k, 9);
            ASSERT_EQ(s.activeCars(), std::vector<int>{k}) << "tap " << i;
        }
    }
}

TEST_F(Garage, NoBrowseStepWhileTimeStandsStill) {
    s.start();
    s.press("/Canvas/CarcPanellbtn");  // the controls panel holds time at 0
    s.press(kNext);
    s.h().step(30);
    EXPECT_EQ(s.game().modelShown(), 0);
    s.press("/Canvas/CarcPanell/CloseButton");
    s.h().step(1);
    EXPECT_EQ(s.activeCars(), std::vector<int>{1});
}

}  // namespace
