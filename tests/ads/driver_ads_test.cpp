// The driver's ads commands: the call records in their exact form, the
// networks' state, the controls, and clear refusals.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/driver/driver.h"
#include "tests/ads/ads_test_support.h"

namespace {

using nlohmann::json;

// Sends text commands to a driver on a live AdsGame and parses the JSON answers. g is declared
// before d because the driver is built from g's engine; destruction then runs the other way round.
class DriverAds : public ::testing::Test {
protected:
    // Requires an ok field but not its value, so refused commands can be examined too; ok() adds
    // the demand that it is true.
    json ask(const std::string& cmd) {
        json j = json::parse(d.handle(cmd));
        EXPECT_TRUE(j.contains("ok")) << cmd;
        return j;
    }
    json ok(const std::string& cmd) {
        json j = ask(cmd);
        EXPECT_EQ(j["ok"], true) << cmd << " -> " << j.dump();
        return j;
    }
    AdsGame g;
    rw::Driver d{g.engine(), 1.0 / 60};
};

TEST_F(DriverAds, CallsComeInOrderInTheirRecordFormAndAreTakenOnce) {
    // These records come from the single step in the AdsGame constructor. The JSON comparison is
    // exact, so a record carrying an extra empty field would not match.
    json first = ok("ads calls");
    EXPECT_EQ(first["calls"], json::parse(R"([
        {"network": "A", "op": "load", "slot": "interstitial1"},
        {"network": "A", "op": "load", "slot": "interstitial2"},
        {"network": "A", "op": "load", "slot": "rewarded"},
        {"network": "B", "op": "init"},
        {"network": "C", "op": "setSdkKey"},
        {"network": "C", "op": "init"},
        {"network": "C", "op": "setReceiver"},
        {"network": "C", "op": "setUserName"}])"));
    EXPECT_EQ(ok("ads calls")["calls"], json::array());
    ok("call AdsManagerTwo LoadBanner");
    // The banner goes up by itself when its load arrives, so the show record appears with no
    // command asking for it.
    ok("advance 1.5");
    ok("call AdsManagerN showVeltoBanner");
    EXPECT_EQ(ok("ads calls")["calls"], json::parse(R"([
        {"network": "A", "op": "load", "slot": "banner1"},
        {"network": "A", "op": "show", "slot": "banner1", "position": "top"},
        {"network": "B", "op": "isReady", "placement": "BannerID"},
        {"network": "B", "op": "setBannerPosition", "position": "topLeft"},
        {"network": "B", "op": "showBanner", "placement": "BannerID"}])"));
}

TEST_F(DriverAds, StateShowsSlotsBannersAndFullScreenAds) {
    // Read before time passes: the interstitial is still on its way, while banner1 is empty
    // because nobody has asked for it.
    json s = ok("ads state");
    EXPECT_EQ(s["A"]["slots"]["interstitial1"], "requested");
    EXPECT_EQ(s["A"]["slots"]["banner1"], "empty");
    EXPECT_EQ(s["A"]["fullScreen"], nullptr);
    EXPECT_EQ(s["B"]["banner"], "hidden");
    EXPECT_EQ(s["B"]["initialized"], true);
    EXPECT_EQ(s["C"]["initialized"], true);
    EXPECT_EQ(s["C"]["sdkKeySet"], true);

    ok("call AdsManagerTwo LoadBanner2");
    // One advance serves both the interstitials requested at startup and banner2, requested just
    // above.
    ok("advance 1.5");
    ok("call AdsManagerTwo ShowInterstitial");
    // Network A's interstitial is still open; each network keeps a full-screen ad of its own, so
    // both appear in the state.
    ok("call AdsManagerN showVeltoInterstitial2");
    s = ok("ads state");
    EXPECT_EQ(s["A"]["slots"]["interstitial1"], "shown");
    EXPECT_EQ(s["A"]["slots"]["interstitial2"], "loaded");
    EXPECT_EQ(s["A"]["slots"]["banner2"], "shown");
    EXPECT_EQ(s["A"]["banners"]["banner2"]["position"], "top");
    EXPECT_EQ(s["A"]["banners"]["banner1"], nullptr);
    EXPECT_EQ(s["A"]["fullScreen"], "interstitial1");
    EXPECT_EQ(s["B"]["fullScreen"], "IntersID2");

    EXPECT_EQ(ok("ads A close")["closed"], true);
    // With no ad left open on A, the command still succeeds and reports closed as false. B's ad is
    // untouched until its own close.
    EXPECT_EQ(ok("ads A close")["closed"], false);
    EXPECT_EQ(ok("ads B close")["closed"], true);
    s = ok("ads state");
    EXPECT_EQ(s["A"]["fullScreen"], nullptr);
    EXPECT_EQ(s["A"]["slots"]["interstitial1"], "empty");  // released on close
    EXPECT_EQ(s["B"]["fullScreen"], nullptr);
}

TEST_F(DriverAds, FillAndLatencyControlNetworkA) {
    ok("ads A fill off");
    ok("ads A latency 3");
    ok("call AdsManagerTwo LoadBanner");
    // With a latency of 3 the request is still open at 2.9 seconds and settled at 3.1, where the
    // missing fill makes it failed.
    ok("advance 2.9");
    EXPECT_EQ(ok("ads state")["A"]["slots"]["banner1"], "requested");
    ok("advance 0.2");
    EXPECT_EQ(ok("ads state")["A"]["slots"]["banner1"], "failed");
    ok("ads A fill on");
    ok("ads A latency 0");
    ok("call AdsManagerTwo LoadBanner");
    // Even at zero latency the result is read after a step. The failed slot has accepted a new
    // load.
    ok("step 1");
    EXPECT_EQ(ok("ads state")["A"]["slots"]["banner1"], "shown");
}

TEST_F(DriverAds, ReadinessAndResultControlNetworkB) {
    ok("ads B ready rewardedVideo off");
    // Empties the log of startup lines, so the next read holds just what the call wrote.
    ok("log");
    ok("call AdsManagerN ShowRewardedVeltoADS");
    EXPECT_EQ(ok("log")["lines"], json::array({"VeltoAD Failed to Fetch"}));
    ok("ads B ready rewardedVideo on");
    // The outcome is set before the video is shown, and the log is read after the close, when the
    // manager has dealt with it.
    ok("ads B result Skipped");
    ok("call AdsManagerN ShowRewardedVeltoADS");
    ok("ads B close");
    EXPECT_EQ(ok("log")["lines"], json::array({"Skipped", "No award given. Result was :: Skipped"}));
}

TEST_F(DriverAds, NetworkCReadinessAndEventTexts) {
    ok("ads C ready on");
    ok("log");
    ok("call AdsManagerC PreloadOrShowRewardedInterstitial");
    EXPECT_EQ(ok("ads state")["C"]["fullScreen"], "rewarded");
    // The event text is passed on whole, spaces and bars included.
    EXPECT_EQ(ok("ads C event REWARDAPPROVEDINFO|25|gold coins")["delivered"], true);
    // The text splits at the bars: the amount 25 and the label gold coins end up in the Rewarded
    // line.
    EXPECT_EQ(ok("log")["lines"], json::array({"Showing rewarded ad...", "REWARDAPPROVEDINFO|25|gold coins",
                                               "Rewarded 25 gold coins", "ADD Coins Quillon"}));
}

TEST_F(DriverAds, BadCommandsAreRefusedClearly) {
    // Covers missing and surplus words, wrong switch words, a latency that is negative, not a
    // number or too large, an unknown result and an unknown network.
    const char* bad[] = {"ads",
                         "ads calls now",
                         "ads A fill maybe",
                         "ads A latency -1",
                         "ads A latency soon",
                         "ads A latency 99999",
                         "ads B ready IntersID",
                         "ads B result Maybe",
                         "ads C ready yes",
                         "ads C event",
                         "ads D close"};
    for (const char* cmd : bad) {
        json j = ask(cmd);
        EXPECT_EQ(j["ok"], false) << cmd;
        EXPECT_FALSE(j.value("error", std::string()).empty()) << cmd;
    }
    // An ordinary command must still work after the refusals.
    EXPECT_EQ(ok("scene")["ok"], true);
}

}  // namespace
