// What the authored "GamePlay" scene must hold for the controller and for
// the parts of the game that work on the same objects: the references are
// all set, the cars are complete and start hidden, the panels start as the
// flows expect, and every handler meant for a button has one.

#include <gtest/gtest.h>

#include <set>

#include "engine/scene.h"
#include "engine/physics/chase_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/wheel_collider.h"
#include "engine/visual/animator.h"
#include "engine/visual/scale_tween.h"
#include "engine/widgets/button.h"
#include "tests/gameplay/gameplay_test_support.h"
#include "vehicle/follow_camera.h"
#include "vehicle/tyre_handling.h"
#include "vehicle/stunt_car_controller.h"

namespace {

// Loaded, not started: the scene exactly as authored.
class AuthoredScene : public ::testing::Test {
protected:
    void SetUp() override { h.load("GamePlay"); }
    PlayGame& game() { return *h.scene().latest<PlayGame>(); }
    GameHarness h;
};

TEST_F(AuthoredScene, EveryReferenceOfTheControllerIsSet) {
    ASSERT_NE(h.scene().latest<PlayGame>(), nullptr);
    for (const rw::FieldInfo& f : game().classInfo()->fields) {
        if (f.name == "outerr") continue;  // filled on pause
        rw::Value v = f.get(game());
        if (auto* o = v.as<rw::ObjectRef>()) {
            EXPECT_NE(o->get(), nullptr) << f.name;
        } else if (auto* c = v.as<rw::AnyCompRef>()) {
            EXPECT_NE(c->get(), nullptr) << f.name;
        } else if (auto* l = v.as<rw::ValueList>()) {
            for (size_t i = 0; i < l->size(); ++i)
                EXPECT_NE((*l)[i].as<rw::ObjectRef>()->get(), nullptr) << f.name << "[" << i << "]";
        }
    }
    EXPECT_EQ(game().levels.size(), 15u);
    EXPECT_EQ(game().carModels.size(), 10u);
    EXPECT_GE(game().endPoses.size(), 1u);
    EXPECT_FALSE(game().skyMaterial1.name.empty());
    EXPECT_FALSE(game().skyMaterial2.name.empty());
    EXPECT_NE(game().skyMaterial1.name, game().skyMaterial2.name);
}

TEST_F(AuthoredScene, TenCompleteCarsStartHiddenAtTheStart) {
    rw::Vec3 start = game().carModels[0].get()->transform().position();
    for (size_t k = 0; k < game().carModels.size(); ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        rw::SceneObject* car = game().carModels[k].get();
        EXPECT_EQ(car->parent(), nullptr);
        EXPECT_EQ(car->tag(), "Player");
        EXPECT_FALSE(car->activeSelf());
        EXPECT_EQ(car->transform().position(), start);
        EXPECT_NE(car->component<rw::RigidBody>(), nullptr);
        EXPECT_NE(car->component<rw::Collider>(), nullptr);
        EXPECT_NE(car->component<TyreHandling>(), nullptr);
        auto* controller = car->component<StuntCarController>();
        ASSERT_NE(controller, nullptr);
        for (auto* w : {&controller->wheelFL, &controller->wheelFR, &controller->wheelRL, &controller->wheelRR}) {
            ASSERT_NE(w->get(), nullptr);
            EXPECT_EQ(w->get()->object().parent(), car);
        }
        rw::SceneObject* rig = h.path("/" + controller->cameraObject);
        ASSERT_NE(rig, nullptr);
        EXPECT_NE(rig->component<rw::ChaseCamera>(), nullptr);
    }
}

TEST_F(AuthoredScene, PanelsCamerasAndEffectsStartAsTheFlowsExpect) {
    PlayGame& g = game();
    // Garage open; driving view, dialogs and messages closed.
    EXPECT_TRUE(g.carSelectionPanel.get()->activeSelf());
    EXPECT_TRUE(g.garageCamera.get()->activeSelf());
    for (auto* r : {&g.driveCamera, &g.rescuePanel, &g.pausePanel, &g.missionDialog, &g.snowEffect, &g.purchasedText,
                    &g.lowCashText, &g.lockImage, &g.buyButton})
        EXPECT_FALSE(r->get()->activeSelf()) << r->get()->path();
    EXPECT_TRUE(g.selectButton.get()->activeSelf());
    for (const rw::ObjectRef& l : g.levels) EXPECT_FALSE(l.get()->activeSelf()) << l.get()->path();
    // The controls panel, its pulsing button and the dialogs' animation.
    EXPECT_NE(g.controlsPanel.get()->component<rw::Animator>(), nullptr);
    EXPECT_NE(g.controlsButton.get()->component<rw::ScaleTween>(), nullptr);
    rw::SceneObject* outer = h.scene().findNamed("Outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer->component<rw::Animator>(), nullptr);
    EXPECT_FALSE(outer->component<rw::Animator>()->enabled());
    // The camera rig: chase camera on, follow camera off until a stunt.
    ASSERT_NE(g.driveCamera.get()->component<FollowCamera>(), nullptr);
    EXPECT_FALSE(g.driveCamera.get()->component<FollowCamera>()->enabled());
    EXPECT_TRUE(g.driveCamera.get()->component<rw::ChaseCamera>()->enabled());
    // Tagged objects other parts look up.
    rw::SceneObject* boost = h.scene().findWithTag("booost");
    ASSERT_NE(boost, nullptr);
    EXPECT_NE(boost->child(0), nullptr);
    EXPECT_NE(h.scene().findAnyWithTag("shadow"), nullptr);
    EXPECT_NE(h.scene().findWithTag("ResetCarr"), nullptr);
    // The end point is a trigger volume the car can drive into.
    auto* end = g.endPoint.get()->component<rw::Collider>();
    ASSERT_NE(end, nullptr);
    EXPECT_TRUE(end->trigger);
}

TEST_F(AuthoredScene, EveryHandlerMeantForAButtonHasOne) {
    std::set<std::string> bound;
    h.scene().forEachInOrder([&](rw::SceneObject& o) {
        if (auto* b = o.component<rw::Button>())
            for (auto& binding : b->bindings)
                if (binding.target.get() == &game()) bound.insert(binding.op);
    });
    for (const char* op : {"starmisssion", "ShowCarCpanel", "HideCarCpanel", "OnPause", "OnResume", "OnRestart",
                           "OnCompleteRestart", "OnHome", "OnNext", "cameraReverse", "NextModleBtn",
                           "PreviousModleBtn", "buyCars", "ModleSelctionBtn"})
        EXPECT_EQ(bound.count(op), 1u) << op;
}

}  // namespace
