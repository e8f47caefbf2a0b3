// A player's session through the real binary and the headless driver: from
// the menu into level 0, through the garage, over the jump to the finish,
// the tally and the completion panel, and back to the menu with level 1
// open; and failed runs, where the fail panel's video button puts the car
// back at the last reset point or, without one, pays 100 coins.
//
// Beside them, on the loaded "GamePlay" scene, the wiring those sessions
// rest on: every authored reference of the finish, the fail triggers, the
// reset, the rewarded coins and the stunt car is set, and a full-throttle
// drive of level 0 with every car goes through the slow-motion jump, the
// handling zones and both nitro pickups into the finish.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/preference_store.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/camera_view.h"
#include "engine/widgets/button.h"
#include "engine/widgets/slider.h"
#include "objectives/car_reset.h"
#include "tests/support/car_in_view.h"
#include "tests/support/driver_process.h"
#include "tests/support/game_harness.h"
#include "vehicle/follow_camera.h"
#include "vehicle/tyre_handling.h"
#include "vehicle/stunt_car_controller.h"

namespace {

using nlohmann::json;

// Driver commands with names for the answers a test reads back.
class Script {
public:
    Script& add(const std::string& command, const std::string& name = "") {
        if (!name.empty()) names_[name] = commands_.size();
        commands_.push_back(command);
        return *this;
    }
    Script& add(const std::vector<std::string>& commands) {
        for (auto& c : commands) add(c);
        return *this;
    }
    // Runs the script in a fresh data directory; every command must be
    // answered with ok.
    void run() {
        r_ = runHeadless({"--seed", "7"}, commands_);
        EXPECT_EQ(r_.exitCode, 0) << r_.stderrText;
        ASSERT_EQ(r_.answers.size(), commands_.size()) << r_.stderrText;
        for (size_t i = 0; i < commands_.size(); ++i)
            EXPECT_EQ(r_.answers[i].value("ok", false), true) << commands_[i] << " -> " << r_.rawLines[i];
    }
    const json& operator[](const std::string& name) const {
        static const json none = json::object();
        auto it = names_.find(name);
        if (it == names_.end() || it->second >= r_.answers.size()) {
            ADD_FAILURE() << "no answer named " << name;
            return none;
        }
        return r_.answers[it->second];
    }

private:
    std::vector<std::string> commands_;
    std::map<std::string, size_t> names_;
    DriverRun r_;
};

// From the menu's first frame to the car on the start line of level 0, the
// way a player taps through: player mode, level 0, the loading bar, the
// garage's confirm and the mission's start.
const std::vector<std::string> kToLevelZero = {
    "step 1",
    "press /Canvas/MainPanel/PlayerModeButton",
    "press /Canvas/LevelPanal/Level0",
    "until scene=GamePlay 10 scene",
    "step 1",  // the driving scene's first frame
    "press /Canvas/CarSelectionPanel/SelectButton",
    "press /Canvas/MissionDialog/StartButton",
};

// "+57" -> 57
int amount(const json& textAnswer) {
    std::string t = textAnswer.value("text", "");
    EXPECT_EQ(t.rfind("+", 0), 0u) << t;
    return t.size() > 1 ? std::stoi(t.substr(1)) : 0;
}

size_t count(const json& lines, const std::string& line) {
    return size_t(std::count(lines.begin(), lines.end(), line));
}

long indexOf(const json& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : long(it - lines.begin());
}

double coord(const json& getAnswer, int axis) { return getAnswer["worldPosition"][axis].get<double>(); }

TEST(PlayerSession, FinishingLevelZeroPaysTheTallyAndOpensLevelOneInTheMenu) {
    Script s;
    s.add(kToLevelZero)
        .add("drive 1 0 0")
        .add("until activeInHierarchy=true 120 get /Canvas/CompletePanel", "success")
        .add("engine", "engine")
        .add("prefs get cashin", "cashin")
        .add("prefs get level_number", "level")
        .add("prefs get compare", "compare")
        .add("get /Canvas/CompletePanel", "complete")
        .add("get /Canvas/PointsPanel", "points")
        .add("get /Canvas/PointsPanel/TimeText", "time")
        .add("get /Canvas/PointsPanel/StuntsText", "stunts")
        .add("get /Canvas/PointsPanel/BonusText", "bonus")
        .add("get /Canvas/PointsPanel/CashEarned", "earned")
        .add("get /Car0", "car")
        .add("get /Endpoint/FinalCam", "finalCam")
        .add("get /DriveCam", "driveCam")
        .add("log", "log")
        .add("press /Canvas/CompletePanel/NextButton")
        .add("step 2")  // the load at the end of the first, the menu's set-up in the second
        .add("scene", "scene")
        .add("get /Canvas/LevelPanal/Level1", "level1")
        .add("get /Canvas/LevelPanal/Level1/Lock", "lock1")
        .add("get /Canvas/LevelPanal/Level2/Lock", "lock2")
        .add("get /Canvas/Balance/Amount", "menuBalance");
    ASSERT_NO_FATAL_FAILURE(s.run());

    ASSERT_EQ(s["success"]["found"], true);
    // The jump was flown at 0.3 of normal speed: game time fell behind.
    const double slowedBy = s["success"]["realtime"].get<double>() - s["engine"]["time"].get<double>();
    EXPECT_GT(slowedBy, 3.0);
    EXPECT_EQ(s["engine"]["timeScale"], 1.0);  // back to normal after the landing
    EXPECT_EQ(s["engine"]["volume"], 0.0);     // muted at completion

    // 300 on arrival (no extra on level 0) plus the three tally amounts,
    // each at least the smallest target it can be drawn.
    const int t = amount(s["time"]), st = amount(s["stunts"]), b = amount(s["bonus"]);
    EXPECT_GE(t, 20);
    EXPECT_GE(st, 30);
    EXPECT_GE(b, 10);
    const int coins = s["cashin"]["value"].get<int>();
    EXPECT_EQ(coins, 300 + t + st + b);
    EXPECT_EQ(s["earned"]["text"], " " + std::to_string(coins));
    EXPECT_EQ(s["level"]["value"], 1);
    EXPECT_EQ(s["compare"]["value"], 1);
    EXPECT_EQ(s["complete"]["active"], true);
    EXPECT_EQ(s["points"]["active"], false);

    // Frozen at the finish line, seen through the finish camera.
    EXPECT_EQ(s["car"]["kinematic"], true);
    EXPECT_NEAR(coord(s["car"], 0), 691, 3);
    EXPECT_NEAR(coord(s["car"], 2), 0, 2);
    EXPECT_EQ(s["finalCam"]["active"], true);
    EXPECT_EQ(s["driveCam"]["active"], false);

    // Three reset points and the nitro pickup on the way, no failure.
    const json& lines = s["log"]["lines"];
    EXPECT_EQ(count(lines, "Carponsettt"), 2u) << lines.dump();
    EXPECT_EQ(count(lines, "Nos"), 1u) << lines.dump();
    EXPECT_EQ(count(lines, "Failll"), 0u) << lines.dump();
    EXPECT_LT(indexOf(lines, "HBB gameplay"), indexOf(lines, "Carponsettt"));
    EXPECT_LT(indexOf(lines, "Nos"), indexOf(lines, "Successs"));
    EXPECT_LT(indexOf(lines, "Successs"), indexOf(lines, "SBB DS"));

    // Next: the menu, with level 1 open and the balance the store holds.
    EXPECT_EQ(s["scene"]["scene"], "GUI");
    EXPECT_EQ(s["level1"]["interactable"], true);
    EXPECT_EQ(s["lock1"]["active"], false);
    EXPECT_EQ(s["lock2"]["active"], true);
    EXPECT_EQ(s["menuBalance"]["text"], std::to_string(coins));
}

struct FailCase {
    const char* name;
    std::vector<std::string> toFailure;  // after the mission has started
    bool resetPointPassed;
};

TEST(PlayerSession, TheFailPanelsVideoButtonContinuesFromTheLastResetPointOrPaysCoins) {
    const FailCase cases[] = {
        // Past the first reset point (x 48.84), then short of the landing into the pit.
        {"pit after a reset point",
         {"drive 1 0 0", "until value!=null 10 field #ResetCarr:Resetcarrone.carposs", "place /Car0 111 -4 0 90"}, true},
        // Stopped on the spikes by the rail after the first reset point.
        {"spikes after a reset point",
         {"drive 1 0 0", "until value!=null 10 field #ResetCarr:Resetcarrone.carposs", "drive 0 0 1", "place /Car0 267.6 -8.49 4.6 90"}, true},
        // Off the road before any reset point, down to the boundary.
        {"boundary before any reset point", {"place /Car0 20 -240 0 90"}, false},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        Script s;
        s.add(kToLevelZero).add(c.toFailure);
        s.add("until activeInHierarchy=true 20 get /Canvas/FailPanel", "failed")
            .add("step 2")
            .add("engine", "engineFailed")
            .add("get /DriveCam", "cameraFailed")
            .add("get /Car0", "carFailed")
            .add("field /Car0:Collider.size", "carSize")
            .add("field /Car0:Collider.center", "carCentre")
            .add("get /Canvas/FailPanel", "panelFailed")
            .add("get /Canvas/RcPanel", "controlsFailed")
            .add("press /Canvas/FailPanel/VideoButton")
            .add("engine", "enginePressed")
            .add("get /Car0", "carPressed")
            .add("get /Canvas/FailPanel", "panelPressed")
            .add("get /Canvas/RcPanel", "controlsPressed")
            .add("get /DriveCam:ChaseCamera", "chasePressed")
            .add("get /Canvas/CongoText", "congoPressed")
            .add("prefs get cashin", "coinsPressed");
        if (c.resetPointPassed) {
            // Driving on from the reset point: no fail contact follows.
            s.add("log").add("drive 1 0 0").add("advance 10").add("log", "logLater").add("get /Car0", "carLater");
        } else {
            // 3 real seconds, whatever the fail panel's time scale of 0.001.
            s.add("advance 2.9")
                .add("prefs get cashin", "coinsBefore")
                .add("advance 0.2")
                .add("prefs get cashin", "coinsAfter")
                .add("get /Canvas/CongoText", "congoAfter")
                .add("get /Canvas/Balance/Amount", "balanceAfter");
        }
        ASSERT_NO_FATAL_FAILURE(s.run());

        ASSERT_EQ(s["failed"]["found"], true);
        EXPECT_FLOAT_EQ(s["engineFailed"]["timeScale"].get<float>(), 0.001f);
        EXPECT_EQ(s["engineFailed"]["volume"], 0.0);
        EXPECT_EQ(s["panelFailed"]["active"], true);
        EXPECT_EQ(s["controlsFailed"]["active"], false);
        EXPECT_EQ(s["coinsPressed"]["value"], 0);
        expectWreckInView(s["cameraFailed"], s["carFailed"], s["carSize"]["value"], s["carCentre"]["value"],
                          s["engineFailed"]["fov"].get<float>());

        if (c.resetPointPassed) {
            // Back on the road at the first reset point, facing along it.
            EXPECT_EQ(s["enginePressed"]["timeScale"], 1.0);
            EXPECT_NEAR(coord(s["carPressed"], 0), 48.84, 1e-3);
            EXPECT_NEAR(coord(s["carPressed"], 1), 0.75, 1e-3);
            EXPECT_NEAR(coord(s["carPressed"], 2), 0, 1e-3);
            EXPECT_NEAR(s["carPressed"]["euler"][1].get<double>(), 90, 1e-2);
            EXPECT_EQ(s["carPressed"]["velocity"], json::array({0.0, 0.0, 0.0}));
            EXPECT_EQ(s["panelPressed"]["active"], false);
            EXPECT_EQ(s["controlsPressed"]["active"], true);
            EXPECT_EQ(s["chasePressed"]["enabled"], true);
            EXPECT_EQ(s["congoPressed"]["active"], false);
            const json& later = s["logLater"]["lines"];
            EXPECT_EQ(count(later, "Failll"), 0u) << later.dump();
            EXPECT_GT(coord(s["carLater"], 0), 100);
        } else {
            // Nowhere to go back to: the message, and 100 coins 3 real seconds later.
            EXPECT_FLOAT_EQ(s["enginePressed"]["timeScale"].get<float>(), 0.001f);
            EXPECT_LT(coord(s["carPressed"], 1), -200);
            EXPECT_EQ(s["panelPressed"]["active"], true);
            EXPECT_EQ(s["congoPressed"]["active"], true);
            EXPECT_EQ(s["coinsBefore"]["value"], 0);
            EXPECT_EQ(s["coinsAfter"]["value"], 100);
            EXPECT_EQ(s["congoAfter"]["active"], false);
            EXPECT_EQ(s["balanceAfter"]["text"], " 100");
        }
    }
}

// ---- the wiring, on the loaded scene ------------------------------------------------

// Filled in while the scene runs, never authored.
bool filledAtRunTime(const std::string& field) {
    return field == "outerr" || field == "carr" || field == "carposs" || field == "Bostshashka" ||
           field == "beam" || field == "instance";
}

TEST(SceneWiring, EveryAuthoredReferenceOfTheObjectivesAndTheStuntCarIsSet) {
    GameHarness h;
    h.load("GamePlay");
    const std::vector<std::string> classes = {"Parking", "FailZone", "PlayerHazardSensor", "Resetcarrone",
                                              "RewarddCoinss", "PlayerCar", "Snowposplayerr", "Beam",
                                              "BoostPickup", "BoostChildEnabler"};
    std::map<std::string, int> seen;
    h.scene().forEachInOrder([&](rw::SceneObject& o) {
        for (auto& comp : o.components()) {
            const std::string cls(comp->className());
            if (std::find(classes.begin(), classes.end(), cls) == classes.end()) continue;
            ++seen[cls];
            // A reset point is only its trigger and its pose.
            if (cls == "Resetcarrone" && !o.hasTag("ResetCarr")) continue;
            for (const rw::FieldInfo& f : comp->classInfo()->fields) {
                if (filledAtRunTime(f.name)) continue;
                rw::Value v = f.get(*comp);
                std::vector<rw::Value> refs{v};
                if (auto* l = v.as<rw::ValueList>()) refs = *l;
                for (const rw::Value& r : refs) {
                    if (auto* ref = r.as<rw::ObjectRef>()) {
                        EXPECT_NE(ref->get(), nullptr) << o.path() << " " << f.name;
                    } else if (auto* cref = r.as<rw::AnyCompRef>()) {
                        EXPECT_NE(cref->get(), nullptr) << o.path() << " " << f.name;
                    }
                }
            }
        }
    });
    EXPECT_EQ(seen["Parking"], 1);
    EXPECT_EQ(seen["PlayerHazardSensor"], 10);
    EXPECT_EQ(seen["PlayerCar"], 10);
    EXPECT_EQ(seen["Snowposplayerr"], 10);
    EXPECT_EQ(seen["RewarddCoinss"], 1);
    EXPECT_GE(seen["FailZone"], 2);  // the boundary and level 0's pit
    EXPECT_GE(seen["BoostPickup"], 2);

    // The tally's sliders reach the largest amounts that can be drawn.
    for (const char* name : {"TimeSlider", "StuntsSlider", "BonusSlider"}) {
        auto* slider = h.at<rw::Slider>(std::string("/Canvas/PointsPanel/") + name);
        ASSERT_NE(slider, nullptr) << name;
        EXPECT_EQ(slider->minValue(), 0) << name;
        EXPECT_EQ(slider->value(), 0) << name;
        EXPECT_GE(slider->maxValue(), 149) << name;
    }
    // The finish camera travels with the end point to every level.
    rw::SceneObject* finishCamera = h.path("/Endpoint/FinalCam");
    ASSERT_NE(finishCamera, nullptr);
    EXPECT_FALSE(finishCamera->activeSelf());
    ASSERT_NE(finishCamera->component<rw::CameraView>(), nullptr);
    EXPECT_TRUE(finishCamera->component<rw::CameraView>()->main);
    // The rewarded coins: one always-active panel, found by its tag, whose
    // reset is the controller tagged "ResetCarr"; the fail panel's video
    // button reaches it.
    std::vector<rw::SceneObject*> rewards = h.scene().findAllWithTag("RewardCoinss");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_TRUE(rewards[0]->activeInHierarchy());
    auto* video = h.at<rw::Button>("/Canvas/FailPanel/VideoButton");
    ASSERT_NE(video, nullptr);
    ASSERT_EQ(video->bindings.size(), 1u);
    EXPECT_EQ(video->bindings[0].target.get(), rewards[0]->componentOfKind("RewarddCoinss"));
    EXPECT_EQ(video->bindings[0].op, "Showvideo_U");
    // Every level has a reset point: a trigger with a bare car reset.
    for (int n = 0; n < 15; ++n) {
        int points = 0;
        for (rw::SceneObject* o : h.path("/Level" + std::to_string(n))->children())
            if (o->component<CarReset>() && o->component<rw::Collider>() &&
                o->component<rw::Collider>()->trigger)
                ++points;
        EXPECT_GE(points, n == 0 ? 2 : 1) << "level " << n;
    }
}

// What one frame of a drive showed.
struct Seen {
    bool slowJump = true;        // every frame over the gap: 0.3, stunt cameras, handling off
    bool normalAfter = true;     // every frame past the stunt zone: 1, chase camera, handling on
    bool handlingFromStart = true;
    bool zoomed = false;         // the field of view went past 60
    bool failed = false;
};

TEST(SceneWiring, EveryCarAtFullThrottleFliesTheJumpInSlowMotionAndTakesThePickup) {
    constexpr double kFrame = 0.02;
    for (int model = 0; model < 10; ++model) {
        SCOPED_TRACE("car " + std::to_string(model));
        GameHarness h;
        h.engine().prefs().setInt("MNum", model);
        h.engine().prefs().setInt("car" + std::to_string(model), 1);
        h.load("GamePlay");
        h.step(1);
        ASSERT_TRUE(h.press("/Canvas/CarSelectionPanel/SelectButton"));
        ASSERT_TRUE(h.press("/Canvas/MissionDialog/StartButton"));
        rw::SceneObject* car = h.path("/Car" + std::to_string(model));
        auto* controller = car->component<StuntCarController>();
        auto* tyre = car->component<TyreHandling>();
        auto* body = car->component<rw::RigidBody>();
        auto* chase = h.at<rw::ChaseCamera>("/DriveCam");
        auto* follow = h.at<FollowCamera>("/DriveCam");
        rw::SceneObject* failText = h.path("/Canvas/FailText");
        // The driving camera until the finish, then the finish camera.
        const rw::CameraView* cams[] = {h.at<rw::CameraView>("/DriveCam"), h.at<rw::CameraView>("/Endpoint/FinalCam")};
        // The first jump's stunt shot: from its start zone to its end zone (the kit sizes it to the flight).
        rw::SceneObject* shotStart = h.path("/Level0/StuntStart0");
        rw::SceneObject* shotEnd = h.path("/Level0/End_stunt0");
        ASSERT_TRUE(shotStart && shotEnd);
        // (the car reaches a zone with its nose, half a car length before its centre)
        const float slowFrom = shotStart->transform().position().x + 3, slowTo = shotEnd->transform().position().x - 3;
        ASSERT_LT(slowFrom + 30, slowTo);
        h.takeLog();
        controller->setInput(1, 0, 0, false);
        Seen seen;
        std::vector<std::string> lines;
        for (double t = 0; t < 60 && !body->isKinematic(); t += kFrame) {
            h.step(1, kFrame);
            for (auto& l : h.takeLog()) lines.push_back(l);
            const float x = car->transform().position().x;
            const float scale = h.engine().clock().timeScale();
            if (x > slowFrom && x < slowTo)
                seen.slowJump &= scale == 0.3f && !chase->enabled() && follow->enabled() && !tyre->enabled();
            if (x > 225 && x < 355) seen.normalAfter &= scale == 1 && chase->enabled() && tyre->enabled();
            if (x > 20 && x < 70) seen.handlingFromStart &= tyre->enabled();
            for (const rw::CameraView* cam : cams) seen.zoomed |= cam->fov > 60.5f;
            seen.failed |= failText->activeSelf();
        }
        EXPECT_TRUE(body->isKinematic()) << "never reached the finish";
        EXPECT_TRUE(seen.slowJump);
        EXPECT_TRUE(seen.normalAfter);
        EXPECT_TRUE(seen.handlingFromStart);
        EXPECT_TRUE(seen.zoomed);
        EXPECT_FALSE(seen.failed);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Nos"), 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Carponsettt"), 2);
    }
}

}  // namespace
