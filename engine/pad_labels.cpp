#include "engine/pad_labels.h"

#include <array>

namespace rw {

namespace {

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
    {"leftstick", {"Left stick press", "LS", "L3", "Left stick press"}},
    {"rightstick", {"Right stick press", "RS", "R3", "Right stick press"}},
    {"back", {"Back", "View", "Share", "-"}},
    {"start", {"Start", "Menu", "Options", "+"}},
    {"guide", {"Guide", "Xbox", "PS", "Home"}},
    {"misc1", {"Misc", "Share", "Mute", "Capture"}},
    {"touchpad", {"Touchpad", "Touchpad", "Touchpad", "Touchpad"}},
    {"dpup", {"D-pad up", "D-pad up", "D-pad up", "D-pad up"}},
    {"dpdown", {"D-pad down", "D-pad down", "D-pad down", "D-pad down"}},
    {"dpleft", {"D-pad left", "D-pad left", "D-pad left", "D-pad left"}},
    {"dpright", {"D-pad right", "D-pad right", "D-pad right", "D-pad right"}},
};

}  // namespace

std::string padInputLabel(std::string_view input, PadStyle style) {
    for (const Label& l : kLabels)
        if (l.name == input) return std::string(l.text[size_t(style)]);
    // A stick axis with its direction: "leftx-" is the left stick pushed left.
    if (!input.empty() && (input.back() == '-' || input.back() == '+')) {
        std::string_view axis = input.substr(0, input.size() - 1);
        bool minus = input.back() == '-';
        std::string_view stick = axis == "leftx" || axis == "lefty" ? "L stick " : "R stick ";
        if (axis == "leftx" || axis == "rightx") return std::string(stick) + (minus ? "left" : "right");
        if (axis == "lefty" || axis == "righty") return std::string(stick) + (minus ? "up" : "down");
    }
    return std::string(input);
}

}  // namespace rw
