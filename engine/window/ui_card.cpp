#include "engine/window/ui_card.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/window/ui_paint.h"

namespace rw {

namespace {

// How far a corner's polygon may stray from its arc, in pixels (ImGui's own
// default for its circles).
constexpr float kArcError = 0.3f;

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Segments of a quarter circle of radius r.
int quarterSegments(float r) {
    if (r <= kArcError) return 1;
    return std::clamp(int(std::ceil(1.5707964f / (2 * std::acos(1 - kArcError / r)))), 1, 16);
}

// A rounded rectangle's outline, clockwise on the screen, `segments` per
// corner whatever the radius, so that two nested outlines pair point by
// point; and beside each point how far its anti-aliased edge reaches (half
// a pixel along the mean of its two edges' normals, as ImGui's fills do).
struct Outline {
    std::vector<ImVec2> at, out;
};

Outline outline(ImVec2 lo, ImVec2 hi, float r, int segments) {
    r = std::max(0.0f, std::min({r, (hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f}));
    Outline o;
    const ImVec2 centres[4] = {{lo.x + r, lo.y + r}, {hi.x - r, lo.y + r}, {hi.x - r, hi.y - r}, {lo.x + r, hi.y - r}};
    for (int c = 0; c < 4; ++c)
        for (int s = 0; s <= segments; ++s) {
            float a = 3.1415927f * (1.0f + 0.5f * float(c) + 0.5f * float(s) / float(segments));
            o.at.push_back(ImVec2(centres[c].x + r * std::cos(a), centres[c].y + r * std::sin(a)));
        }
    const size_t n = o.at.size();
    std::vector<ImVec2> normals(n);
    for (size_t i = 0; i < n; ++i) {
        ImVec2 a = o.at[i], b = o.at[(i + 1) % n];
        float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        normals[i] = len > 0 ? ImVec2(dy / len, -dx / len) : ImVec2(0, 0);
    }
    o.out.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // A point doubled on a corner of radius 0 has no edge of its own: the
        // neighbours' normals stand in.
        ImVec2 n0 = normals[(i + n - 1) % n], n1 = normals[i];
        for (size_t k = 2; (n0.x == 0 && n0.y == 0) && k < n; ++k) n0 = normals[(i + n - k) % n];
        for (size_t k = 1; (n1.x == 0 && n1.y == 0) && k < n; ++k) n1 = normals[(i + k) % n];
        float mx = (n0.x + n1.x) * 0.5f, my = (n0.y + n1.y) * 0.5f, d2 = mx * mx + my * my;
        float scale = d2 > 1e-6f ? std::min(1.0f / d2, 100.0f) * 0.5f : 0.5f;
        o.out[i] = ImVec2(mx * scale, my * scale);
    }
    return o;
}

ImVec2 inside(const Outline& o, size_t i) { return ImVec2(o.at[i].x - o.out[i].x, o.at[i].y - o.out[i].y); }
ImVec2 outside(const Outline& o, size_t i) { return ImVec2(o.at[i].x + o.out[i].x, o.at[i].y + o.out[i].y); }

// A closed band between two paired rings of points, each with its colour.
void band(ImDrawList* dl, const std::vector<ImVec2>& a, ImU32 colA, const std::vector<ImVec2>& b, ImU32 colB) {
    const int n = int(a.size());
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve(n * 6, n * 2);
    const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        dl->PrimWriteVtx(a[size_t(i)], uv, colA);
        dl->PrimWriteVtx(b[size_t(i)], uv, colB);
    }
    for (int i = 0; i < n; ++i) {
        int j = (i + 1) % n;
        ImDrawIdx a0 = ImDrawIdx(base + 2 * i), b0 = ImDrawIdx(a0 + 1), a1 = ImDrawIdx(base + 2 * j), b1 = ImDrawIdx(a1 + 1);
        for (ImDrawIdx k : {a0, a1, b1, a0, b1, b0}) dl->PrimWriteIdx(k);
    }
}

// The convex polygon inside the points, in one colour.
void fan(ImDrawList* dl, const std::vector<ImVec2>& p, ImU32 col) {
    const int n = int(p.size());
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve((n - 2) * 3, n);
    const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (const ImVec2& v : p) dl->PrimWriteVtx(v, uv, col);
    for (int i = 1; i + 1 < n; ++i)
        for (int k : {0, i, i + 1}) dl->PrimWriteIdx(ImDrawIdx(base + k));
}

struct Layer {
    Vec3 color;
    float alpha;
};

// One layer drawn over another, as a single layer that blends the same.
Layer over(Layer top, Layer under) {
    float a = top.alpha + under.alpha * (1 - top.alpha);
    if (a <= 0) return {top.color, 0};
    return {(top.color * top.alpha + under.color * (under.alpha * (1 - top.alpha))) * (1 / a), a};
}

}  // namespace

unsigned uiColor(Vec3 c, float a) {
    auto u = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(u(c.x), u(c.y), u(c.z), u(a));
}

void drawCard(UiPainter& paint, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha, float rounding, bool raised) {
    if (alpha <= 0.001f) return;
    paint.set(UiPaint::Flat);
    ImDrawList* dl = paint.list();
    const float h = hi.y - lo.y;
    const bool opaque = alpha >= 0.999f;
    if (raised) {
        float d = std::clamp(h * 0.06f, 2.0f, 5.0f);
        ImVec2 slo(lo.x + 1, lo.y + d), shi(hi.x + 1, hi.y + d);
        ImU32 shade = uiColor({0, 0, 0}, 0.28f * alpha);
        if (opaque) {
            // Only below the card and at its right: the card hides the rest.
            // Cut on whole pixels, as the window's scissor is.
            float below = std::floor(hi.y - rounding), right = std::floor(hi.x - rounding);
            float farX = std::ceil(shi.x + 1), farY = std::ceil(shi.y + 1);
            dl->PushClipRect(ImVec2(std::floor(slo.x - 1), below), ImVec2(farX, farY), true);
            dl->AddRectFilled(slo, shi, shade, rounding);
            dl->PopClipRect();
            dl->PushClipRect(ImVec2(right, std::floor(slo.y - 1)), ImVec2(farX, below), true);
            dl->AddRectFilled(slo, shi, shade, rounding);
            dl->PopClipRect();
        } else {
            dl->AddRectFilled(slo, shi, shade, rounding);
        }
    }
    const Layer rim{color * 0.82f, alpha}, face{color, alpha};
    const Vec3 sheenColor = mix(color, mix(color, {1, 1, 1}, 0.25f), 0.55f);
    ImVec2 innerLo(lo.x + 1.5f, lo.y + 1.5f), innerHi(hi.x - 1.5f, hi.y - std::max(2.0f, h * 0.08f));
    const float innerRounding = std::max(0.0f, rounding - 1.5f);
    // On a whole pixel, so that the face's two parts meet without a seam.
    const float sheenY = std::round(lo.y + h * 0.45f);
    if (innerHi.x - innerLo.x < 1 || innerHi.y - innerLo.y < 1) {
        dl->AddRectFilled(lo, hi, uiColor(rim.color, rim.alpha), rounding);
        return;
    }
    // The rim: the outer outline's anti-aliased edge, then a ring in to
    // where the face's edge starts (the face's edge blends over it).
    const int segments = quarterSegments(rounding);
    const Outline outer = outline(lo, hi, rounding, segments), inner = outline(innerLo, innerHi, innerRounding, segments);
    const size_t n = outer.at.size();
    std::vector<ImVec2> outerOut(n), outerIn(n), innerIn(n), innerOut(n);
    for (size_t i = 0; i < n; ++i) {
        outerOut[i] = outside(outer, i);
        outerIn[i] = inside(outer, i);
        innerIn[i] = inside(inner, i);
        innerOut[i] = outside(inner, i);
    }
    band(dl, outerOut, uiColor(rim.color, 0), outerIn, uiColor(rim.color, rim.alpha));
    band(dl, outerIn, uiColor(rim.color, rim.alpha), innerIn, uiColor(rim.color, rim.alpha));
    // The face in three parts: the sheen above, the face below and, on an
    // opaque card, a line of the rim's colour between the two (a groove). Each part's edge blends
    // over the rim; its inside (the face over the rim, and the sheen over
    // both, as one layer) is written once. The parts are cut on whole pixels,
    // as the window's scissor is, so that none loses a row.
    const Layer lower = opaque ? Layer{color, 1} : over(face, rim);
    const Layer upper = opaque ? Layer{sheenColor, 1} : over({mix(color, {1, 1, 1}, 0.25f), 0.55f * alpha}, lower);
    const float left = std::floor(lo.x - 1), right = std::ceil(hi.x + 1);
    const float top = std::floor(lo.y - 1), bottom = std::ceil(hi.y + 1);
    struct Part {
        float top, bottom;
        Layer inside;
        ImU32 edgeIn, edgeOut;
    };
    const Part parts[3] = {
        {top, sheenY, upper, uiColor(sheenColor, alpha), uiColor(sheenColor, 0)},
        opaque ? Part{sheenY, sheenY + 1, rim, uiColor(rim.color, 1), uiColor(rim.color, 1)}
               : Part{sheenY, sheenY + 1, lower, uiColor(color, alpha), uiColor(color, 0)},
        {sheenY + 1, bottom, lower, uiColor(color, alpha), uiColor(color, 0)},
    };
    for (const Part& p : parts) {
        dl->PushClipRect(ImVec2(left, p.top), ImVec2(right, p.bottom), true);
        band(dl, innerIn, p.edgeIn, innerOut, p.edgeOut);
        dl->PopClipRect();
    }
    paint.set(opaque ? UiPaint::Opaque : UiPaint::Flat);
    for (const Part& p : parts) {
        dl->PushClipRect(ImVec2(left, p.top), ImVec2(right, p.bottom), true);
        fan(dl, innerIn, uiColor(p.inside.color, p.inside.alpha));
        dl->PopClipRect();
    }
}

}  // namespace rw
