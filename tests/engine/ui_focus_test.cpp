// The menu focus between buttons on screen, and the pads' own labels.

#include <gtest/gtest.h>

#include "engine/pad_labels.h"
#include "engine/ui_focus.h"

namespace {

using rw::FocusMove;
using rw::FocusTarget;

// The main menu's shape: a column of four in the middle, a row of four
// below it, a small button in the top-left corner.
std::vector<FocusTarget> menu() {
    std::vector<FocusTarget> t;
    for (int k = 0; k < 4; ++k) t.push_back({{460, 180.0f + k * 85, 360, 70}});
    for (int k = 0; k < 4; ++k) t.push_back({{180.0f + k * 243, 575, 190, 65}});
    t.push_back({{25, 20, 165, 60}});
    return t;
}

TEST(UiFocus, ArrowsGoToTheNearestButtonThatWayAndStopAtTheEdge) {
    auto t = menu();
    struct Case {
        int from;
        FocusMove move;
        int to;
    } cases[] = {
        {0, FocusMove::Down, 1}, {1, FocusMove::Down, 2}, {3, FocusMove::Down, 6},  // below the column: the row's nearest
        {1, FocusMove::Up, 0},   {0, FocusMove::Up, 0},                             // nothing above the first: it stays
        {5, FocusMove::Left, 4}, {4, FocusMove::Left, 4}, {6, FocusMove::Right, 7}, {7, FocusMove::Right, 7},
        {5, FocusMove::Up, 3},  // back up into the column
        {4, FocusMove::Up, 8},  // the column is too far aside; the corner is straight up
        {8, FocusMove::Down, 4},  // the corner's nearest below within the wedge
        {0, FocusMove::Left, 8},  // the corner button is left and up, more left than up
    };
    for (const Case& c : cases)
        EXPECT_EQ(rw::moveFocus(t, c.from, c.move), c.to) << "from " << c.from << " move " << int(c.move);
}

TEST(UiFocus, TabWalksSceneOrderRoundTheEndsAndAnyMoveFromNothingTakesTheFirstFocus) {
    auto t = menu();
    EXPECT_EQ(rw::moveFocus(t, 0, FocusMove::Next), 1);
    EXPECT_EQ(rw::moveFocus(t, 8, FocusMove::Next), 0);
    EXPECT_EQ(rw::moveFocus(t, 0, FocusMove::Previous), 8);
    EXPECT_EQ(rw::moveFocus(t, -1, FocusMove::Down), 0);
    EXPECT_EQ(rw::moveFocus(t, 9, FocusMove::Next), 0);  // a stale index
    EXPECT_EQ(rw::moveFocus({}, 0, FocusMove::Next), -1);
}

TEST(UiFocus, TheFirstFocusIsThePreferredButtonElseTheFirstThatIsNotARunsOwn) {
    std::vector<FocusTarget> t = {{{0, 0, 10, 10}, false, true}, {{0, 20, 10, 10}}, {{0, 40, 10, 10}, true}};
    EXPECT_EQ(rw::firstFocus(t), 2);
    t[2].preferred = false;
    EXPECT_EQ(rw::firstFocus(t), 1);
    t[1].hud = t[2].hud = true;
    EXPECT_EQ(rw::firstFocus(t), 0);  // only a run's own buttons: still one to focus
    EXPECT_EQ(rw::firstFocus({}), -1);
}

TEST(PadLabels, EachStyleNamesTheButtonByItsOwnPrint) {
    using rw::PadStyle;
    struct Case {
        const char* input;
        PadStyle style;
        const char* label;
    } cases[] = {
        {"a", PadStyle::Xbox, "A"},          {"a", PadStyle::PlayStation, "Cross"}, {"a", PadStyle::Nintendo, "B"},
        {"b", PadStyle::PlayStation, "Circle"}, {"y", PadStyle::Nintendo, "X"},   {"x", PadStyle::Generic, "X"},
        {"righttrigger", PadStyle::Xbox, "RT"}, {"righttrigger", PadStyle::PlayStation, "R2"},
        {"lefttrigger", PadStyle::Nintendo, "ZL"}, {"start", PadStyle::PlayStation, "Options"},
        {"start", PadStyle::Xbox, "Menu"},     {"dpup", PadStyle::Generic, "D-pad up"},
        {"leftx-", PadStyle::Xbox, "L stick left"}, {"leftx+", PadStyle::Xbox, "L stick right"},
        {"righty-", PadStyle::PlayStation, "R stick up"}, {"lefty+", PadStyle::Generic, "L stick down"},
        {"paddle1", PadStyle::Xbox, "paddle1"},  // unknown: as it is
        {"leftz-", PadStyle::Xbox, "leftz-"},
    };
    for (const Case& c : cases) EXPECT_EQ(rw::padInputLabel(c.input, c.style), c.label) << c.input;
}

}  // namespace
