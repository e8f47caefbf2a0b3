/*
 * Looks up the display text for an input name in two constant tables. Buttons are searched first
 * and have one text per pad style; stick directions come next and read the same on every style. A
 * name found in neither table falls through to the end.
 */
#include "engine/pad_labels.h"

#include <array>

#include "engine/translations.h"

namespace rw {

namespace {

// The order of `text` must match the order of PadStyle, whose value is used directly as the index.
struct Label {
    std::string_view name;
    // Generic, Xbox, PlayStation, Nintendo.
    std::array<std::string_view, 4> text;
};

// The face buttons by place: bottom, right, left, top.
constexpr Label kLabels[] = {
    {"a", {"A", "A", "Cross", "B"}},
    {"b", {"B", "B", "Circle", "A"}},
    {"x", {"X", "X", "Square", "Y"}},
    {"y", {"Y", "Y", "Triangle", "X"}},
    {"leftshoulder", {"LB", "LB", "L1", "L"}},
    {"rightshoulder", {"RB", "RB", "R1", "R"}},
    {"lefttrigger", {"LT", "LT", "L2", "ZL"}},
    {"righttrigger", {"RT", "RT", "R2", "ZR"}},
    {"leftstick", {marked("Left stick press"), "LS", "L3", marked("Left stick press")}},
    {"rightstick", {marked("Right stick press"), "RS", "R3", marked("Right stick press")}},
    {"back", {"Back", "View", "Share", "-"}},
    {"start", {"Start", "Menu", "Options", "+"}},
    {"guide", {"Guide", "Xbox", "PS", "Home"}},
    {"misc1", {"Misc", "Share", "Mute", "Capture"}},
    {"touchpad", {"Touchpad", "Touchpad", "Touchpad", "Touchpad"}},
    {"dpup", {marked("D-pad up"), marked("D-pad up"), marked("D-pad up"), marked("D-pad up")}},
    {"dpdown", {marked("D-pad down"), marked("D-pad down"), marked("D-pad down"), marked("D-pad down")}},
    {"dpleft", {marked("D-pad left"), marked("D-pad left"), marked("D-pad left"), marked("D-pad left")}},
    {"dpright", {marked("D-pad right"), marked("D-pad right"), marked("D-pad right"), marked("D-pad right")}},
};

// The sign is part of the name, so a bare "leftx" matches no entry.
struct AxisLabel {
    std::string_view input;
    const char* text;
};
constexpr AxisLabel kAxes[] = {
    {"leftx-", marked("L stick left")},  {"leftx+", marked("L stick right")}, {"lefty-", marked("L stick up")},
    {"lefty+", marked("L stick down")},  {"rightx-", marked("R stick left")}, {"rightx+", marked("R stick right")},
    {"righty-", marked("R stick up")},   {"righty+", marked("R stick down")},
};

}  // namespace

// For "a" with Nintendo, the style's value 3 picks the fourth text, "B". Matching is exact and
// case-sensitive, and the result is a string of its own, independent of the tables and of `input`.
std::string padInputLabel(std::string_view input, PadStyle style) {
    for (const Label& l : kLabels)
        if (l.name == input) return std::string(l.text[size_t(style)]);
    // A stick axis with its direction: "leftx-" is the left stick pushed left.
    for (const AxisLabel& a : kAxes)
        if (a.input == input) return a.text;
    return std::string(input);
}

}  // namespace rw
