// A button's authored screen change: its PanelSwitch runs after the
// button's own operations, hides its objects first and then shows its own,
// and a list entry that names nothing is skipped.

#include <gtest/gtest.h>

#include "engine/widgets/button.h"
#include "tests/engine/test_world.h"

TEST(PanelSwitch, ATapRunsTheButtonsOperationThenHidesThenShows) {
    TestWorld w;
    ASSERT_EQ(w.load(R"({"objects": [
      {"name": "Menu", "components": [{"class": "Probe"}]},
      {"name": "Main", "children": [
        {"name": "Go", "components": [
          {"class": "Button", "onTap": [{"target": "/Menu:Probe", "op": "bump"}, {"target": "/Main/Go:PanelSwitch", "op": "Switch"}]},
          {"class": "PanelSwitch", "show": ["/List", "/Both"], "hide": ["/Main", "/Both", "/Gone"]}]}]},
      {"name": "List", "active": false, "children": [
        {"name": "Back", "components": [
          {"class": "Button", "onTap": [{"target": "/List/Back:PanelSwitch", "op": "Switch"}]},
          {"class": "PanelSwitch", "show": ["/Main"], "hide": ["/List"]}]}]},
      {"name": "Both", "active": false},
      {"name": "Gone"}
    ]})"), "");
    w.scene().destroy(*w.at("/Gone"));
    w.step();
    ASSERT_TRUE(w.comp<rw::Button>("/Main/Go")->press());
    EXPECT_EQ(w.comp<Probe>("/Menu")->count, 1);
    EXPECT_FALSE(w.at("/Main")->activeSelf());
    EXPECT_TRUE(w.at("/List")->activeSelf());
    EXPECT_TRUE(w.at("/Both")->activeSelf()) << "in both lists: shown";
    EXPECT_FALSE(w.comp<rw::Button>("/Main/Go")->press()) << "its panel is hidden";
    ASSERT_TRUE(w.comp<rw::Button>("/List/Back")->press());
    EXPECT_TRUE(w.at("/Main")->activeSelf());
    EXPECT_FALSE(w.at("/List")->activeSelf());
    EXPECT_EQ(w.comp<Probe>("/Menu")->count, 1);
}
