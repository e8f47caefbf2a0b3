#pragma once
// The UI's cards: a rounded face with a lighter upper part (the sheen), a
// darker rim and, for a raised card, a soft drop shadow below and to the
// right. They are most of what the UI writes every frame, and on a software
// rasteriser every written pixel, every blend and every triangle's edge
// costs, so a card is built to write each pixel once, mostly as
// rectangles: it sits on whole pixels (its straight edges then need no
// anti-aliasing), the straight parts are rectangles of one colour each (the
// rim, the sheen and the face over each other, as the one layer they blend
// to), written without blending when the card is opaque, and only the four
// corners are triangles (the rim's and the face's arcs and their
// anti-aliased edges). An opaque card's shadow is drawn only where it shows;
// a translucent card keeps its shadow beneath it, which shows through.

#include <vector>

#include "engine/math.h"
#include "engine/window_math.h"

struct ImVec2;

namespace rw {

class UiPainter;

// An ImGui colour from a colour and an opacity, each clamped to [0, 1].
unsigned uiColor(Vec3 color, float alpha);

// A card over [lo, hi] in screen points, its corners rounded by `rounding`.
void drawCard(UiPainter& paint, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha, float rounding, bool raised);

// What an opaque card over that box hides completely: a cross of two boxes
// (the corners left out), on the whole pixels the card is drawn on.
void cardHides(UiBox box, float rounding, UiBox out[2]);

// The area left of a box once the holes are cut out of it, as boxes that
// do not overlap (bands across, merged where a band repeats the one above).
std::vector<UiBox> uncovered(UiBox area, const std::vector<UiBox>& holes);

}  // namespace rw
