#pragma once
// The UI's cards: a rounded face with a lighter upper part (the sheen), a
// darker rim and, for a raised card, a soft drop shadow below and to the
// right. They are the largest part of what the UI writes every frame, and
// on a software rasteriser each written pixel costs about as much as the
// whole of its colour's arithmetic, so a card is built so that each pixel
// is written once: the rim as a ring around the face (not a layer beneath
// it), the sheen as the face's upper part in the colour it would blend it
// to, an opaque face written without blending (only its anti-aliased edge
// blends), and an opaque card's shadow only where it shows. A translucent
// card keeps its shadow beneath it, which shows through.

#include "engine/math.h"

struct ImVec2;

namespace rw {

class UiPainter;

// An ImGui colour from a colour and an opacity, each clamped to [0, 1].
unsigned uiColor(Vec3 color, float alpha);

// A card over [lo, hi] in screen points, its corners rounded by `rounding`.
void drawCard(UiPainter& paint, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha, float rounding, bool raised);

}  // namespace rw
