#include "engine/window/ui_card.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/window/ui_paint.h"

namespace rw {

namespace {

constexpr float kPi = 3.1415927f;
// How far a corner's polygon may stray from its arc, in pixels (ImGui's own
// default for its circles).
constexpr float kArcError = 0.3f;

Vec3 mix(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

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

// How much of a pixel an anti-aliased edge covers, from how far the pixel's
// centre lies inside it: ImGui's ramp, a pixel wide and centred on the edge.
float ramp(float inside) { return std::clamp(inside + 0.5f, 0.0f, 1.0f); }

// Segments of a quarter circle of radius r.
int quarterSegments(float r) {
    if (r <= kArcError) return 1;
    return std::clamp(int(std::ceil(kPi / 2 / (2 * std::acos(1 - kArcError / r)))), 1, 16);
}

// A strip between two paired runs of points, each run in one colour.
void strip(ImDrawList* dl, const std::vector<ImVec2>& a, ImU32 colA, const std::vector<ImVec2>& b, ImU32 colB) {
    const int n = int(a.size());
    if (n < 2) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve((n - 1) * 6, n * 2);
    const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    for (int i = 0; i < n; ++i) {
        dl->PrimWriteVtx(a[size_t(i)], uv, colA);
        dl->PrimWriteVtx(b[size_t(i)], uv, colB);
    }
    for (int i = 0; i + 1 < n; ++i) {
        ImDrawIdx a0 = ImDrawIdx(base + 2 * i), b0 = ImDrawIdx(a0 + 1), a1 = ImDrawIdx(a0 + 2), b1 = ImDrawIdx(a0 + 3);
        for (ImDrawIdx k : {a0, a1, b1, a0, b1, b0}) dl->PrimWriteIdx(k);
    }
}

// Triangles from a centre to each pair of neighbours of a run.
void fan(ImDrawList* dl, ImVec2 centre, const std::vector<ImVec2>& run, ImU32 col) {
    const int n = int(run.size()), tris = n - 1;
    if (tris < 1) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    dl->PrimReserve(tris * 3, n + 1);
    const ImDrawIdx base = ImDrawIdx(dl->_VtxCurrentIdx);
    dl->PrimWriteVtx(centre, uv, col);
    for (const ImVec2& v : run) dl->PrimWriteVtx(v, uv, col);
    for (int i = 0; i < tris; ++i)
        for (int k : {0, i + 1, i + 2}) dl->PrimWriteIdx(ImDrawIdx(base + k));
}

// A card on whole pixels: the rim from [l, r] x [t, b], the face inside it
// (1.5 px in at the sides and the top, more at the bottom), its corners
// rounded; the sheen above sheenY.
struct Card {
    float l, t, r, b, rounding;
    float faceL, faceT, faceR, faceB, faceRounding, sheenY;
    bool opaque;
    Vec3 color;
    float alpha;

    // The colour of the card at a pixel centre away from its corners, as the
    // layers (rim, face, sheen) would blend there, as one layer.
    Layer at(float x, float y) const {
        if (x < l || x > r || y < t || y > b) return {color, 0};
        const float face = ramp(std::min(x - faceL, faceR - x)) * ramp(std::min(y - faceT, faceB - y));
        if (opaque) {
            // A line of the rim's colour between the sheen and the rest (a groove).
            Vec3 part = y < sheenY ? sheenColor() : y < sheenY + 1 ? rimColor() : color;
            return over({part, face}, {rimColor(), 1});
        }
        Layer l = over({color, alpha * face}, {rimColor(), alpha});
        return y < sheenY ? over({sheenTint(), 0.55f * alpha * face}, l) : l;
    }
    Vec3 rimColor() const { return color * 0.82f; }
    Vec3 sheenTint() const { return mix(color, {1, 1, 1}, 0.25f); }
    // The sheen over the face, as one colour.
    Vec3 sheenColor() const { return mix(color, sheenTint(), 0.55f); }
};

// Cuts along one axis where the card's colour changes: every whole pixel
// whose colour differs from the one before, and the given extra cuts.
std::vector<float> cuts(float from, float to, std::initializer_list<float> extra, auto colourAt) {
    std::vector<float> out{from, to};
    ImU32 last = 0;
    for (float p = from; p < to; p += 1) {
        ImU32 c = colourAt(p + 0.5f);
        if (p == from || c != last) out.push_back(p);
        last = c;
    }
    for (float e : extra)
        if (e > from && e < to) out.push_back(e);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// One corner, from the arcs' centres out: the face inside, the face's
// anti-aliased edge over the rim, the rim, the rim's anti-aliased outer edge.
// At the bottom the rim is thicker, so the face's arc starts higher than the
// rim's: the rim's edge runs straight up to it before or after its arc.
struct Corner {
    ImVec2 outerCentre, innerCentre;
    float outerRadius, innerRadius, startAngle;
    bool straightFirst, straightLast;
};

void drawCorner(ImDrawList* dl, const Corner& k, int segments, ImU32 rim, ImU32 faceEdge, ImU32 inside) {
    std::vector<ImVec2> outerOut, outerIn, innerIn, innerOut;
    auto add = [&](ImVec2 outer, ImVec2 inner, float nx, float ny) {
        outerOut.push_back(ImVec2(outer.x + nx * 0.5f, outer.y + ny * 0.5f));
        outerIn.push_back(ImVec2(outer.x - nx * 0.5f, outer.y - ny * 0.5f));
        innerOut.push_back(ImVec2(inner.x + nx * 0.5f, inner.y + ny * 0.5f));
        innerIn.push_back(ImVec2(inner.x - nx * 0.5f, inner.y - ny * 0.5f));
    };
    const float ro = k.outerRadius, ri = k.innerRadius;
    auto point = [](ImVec2 centre, float radius, float a) {
        return ImVec2(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
    };
    const float a0 = k.startAngle, a1 = k.startAngle + kPi / 2;
    if (k.straightFirst)
        add(ImVec2(point(k.outerCentre, ro, a0).x, k.innerCentre.y), point(k.innerCentre, ri, a0), std::cos(a0),
            std::sin(a0));
    for (int s = 0; s <= segments; ++s) {
        float a = a0 + (a1 - a0) * float(s) / float(segments);
        add(point(k.outerCentre, ro, a), point(k.innerCentre, ri, a), std::cos(a), std::sin(a));
    }
    if (k.straightLast)
        add(ImVec2(point(k.outerCentre, ro, a1).x, k.innerCentre.y), point(k.innerCentre, ri, a1), std::cos(a1),
            std::sin(a1));
    const ImU32 clear = rim & ~IM_COL32_A_MASK;
    strip(dl, outerOut, clear, outerIn, rim);
    strip(dl, outerIn, rim, innerIn, rim);
    strip(dl, innerIn, faceEdge, innerOut, faceEdge & ~IM_COL32_A_MASK);
    fan(dl, k.innerCentre, innerIn, inside);
}

// The card as ImGui's layers, for shapes too small to cut (a face a few
// pixels high, a sheen line through a corner).
void drawLayered(ImDrawList* dl, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha, float rounding) {
    const float h = hi.y - lo.y;
    dl->AddRectFilled(lo, hi, uiColor(color * 0.82f, alpha), rounding);
    ImVec2 innerLo(lo.x + 1.5f, lo.y + 1.5f), innerHi(hi.x - 1.5f, hi.y - std::max(2.0f, h * 0.08f));
    if (innerHi.x <= innerLo.x || innerHi.y <= innerLo.y) return;
    const float innerRounding = std::max(0.0f, rounding - 1.5f), sheenY = std::round(lo.y + h * 0.45f);
    dl->AddRectFilled(innerLo, innerHi, uiColor(color, alpha), innerRounding);
    dl->AddRectFilled(innerLo, ImVec2(innerHi.x, sheenY), uiColor(mix(color, {1, 1, 1}, 0.25f), alpha * 0.55f),
                      innerRounding, ImDrawFlags_RoundCornersTop);
}

}  // namespace

unsigned uiColor(Vec3 c, float a) {
    auto u = [](float v) { return int(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(u(c.x), u(c.y), u(c.z), u(a));
}

void cardHides(UiBox box, float rounding, UiBox out[2]) {
    const float l = std::round(box.x), t = std::round(box.y), r = std::round(box.x + box.w), b = std::round(box.y + box.h);
    const float round = std::clamp(rounding, 0.0f, std::min(r - l, b - t) * 0.5f);
    out[0] = {l, t + round, r - l, std::max(0.0f, b - t - 2 * round)};
    out[1] = {l + round, t, std::max(0.0f, r - l - 2 * round), b - t};
}

std::vector<UiBox> uncovered(UiBox area, const std::vector<UiBox>& holes) {
    const float x0 = area.x, x1 = area.x + area.w, y0 = area.y, y1 = area.y + area.h;
    std::vector<float> ys{y0, y1};
    for (const UiBox& h : holes)
        for (float y : {h.y, h.y + h.h})
            if (y > y0 && y < y1) ys.push_back(y);
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    std::vector<UiBox> out;
    std::vector<std::pair<float, float>> above;  // the last band's open runs
    size_t aboveFrom = 0;                        // where its boxes start in `out`
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float top = ys[j], bottom = ys[j + 1];
        std::vector<std::pair<float, float>> cut;
        for (const UiBox& h : holes)
            if (h.w > 0 && h.y <= top && h.y + h.h >= bottom && h.x < x1 && h.x + h.w > x0)
                cut.push_back({std::max(x0, h.x), std::min(x1, h.x + h.w)});
        std::sort(cut.begin(), cut.end());
        std::vector<std::pair<float, float>> open;
        float x = x0;
        for (auto [a, b] : cut) {
            if (a > x) open.push_back({x, a});
            x = std::max(x, b);
        }
        if (x < x1) open.push_back({x, x1});
        if (j > 0 && open == above) {
            for (size_t k = aboveFrom; k < out.size(); ++k) out[k].h = bottom - out[k].y;
            continue;
        }
        aboveFrom = out.size();
        for (auto [a, b] : open) out.push_back({a, top, b - a, bottom - top});
        above = open;
    }
    return out;
}

void drawCard(UiPainter& paint, ImVec2 lo, ImVec2 hi, Vec3 color, float alpha, float rounding, bool raised) {
    if (alpha <= 0.001f) return;
    paint.set(UiPaint::Flat);
    ImDrawList* dl = paint.list();
    // On whole pixels: the straight edges are then hard edges that need no
    // blending, and the card is mostly rectangles.
    lo = ImVec2(std::round(lo.x), std::round(lo.y));
    hi = ImVec2(std::round(hi.x), std::round(hi.y));
    const float w = hi.x - lo.x, h = hi.y - lo.y;
    if (w < 1 || h < 1) return;
    rounding = std::clamp(rounding, 0.0f, std::min(w, h) * 0.5f);
    const bool opaque = alpha >= 0.999f;
    if (raised) {
        float d = std::clamp(h * 0.06f, 2.0f, 5.0f);
        ImVec2 slo(lo.x + 1, lo.y + d), shi(hi.x + 1, hi.y + d);
        ImU32 shade = uiColor({0, 0, 0}, 0.28f * alpha);
        if (opaque) {
            // Only below the card and at its right: the card hides the rest.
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
    Card c;
    c.l = lo.x, c.t = lo.y, c.r = hi.x, c.b = hi.y, c.rounding = rounding;
    c.faceL = lo.x + 1.5f, c.faceT = lo.y + 1.5f, c.faceR = hi.x - 1.5f, c.faceB = hi.y - std::max(2.0f, h * 0.08f);
    c.faceRounding = std::max(0.0f, rounding - 1.5f);
    c.sheenY = std::round(lo.y + h * 0.45f);
    c.opaque = opaque, c.color = color, c.alpha = alpha;
    // Where the corners' pieces meet the rectangles: the arcs' centres.
    const float cornerL = lo.x + rounding, cornerR = hi.x - rounding, cornerT = lo.y + rounding;
    const float cornerB = c.faceB - c.faceRounding;
    if (rounding < 2 || c.faceR - c.faceL < 2 || c.faceB - c.faceT < 3 || c.sheenY < cornerT || c.sheenY + 1 > cornerB ||
        cornerB < cornerT) {
        drawLayered(dl, lo, hi, color, alpha, rounding);
        return;
    }
    const Layer upper = c.at((lo.x + hi.x) * 0.5f, c.sheenY - 0.5f), lower = c.at((lo.x + hi.x) * 0.5f, cornerB - 0.5f);
    const ImU32 rim = uiColor(c.rimColor(), alpha);
    const int segments = quarterSegments(rounding);
    const Corner corners[4] = {
        {{cornerL, cornerT}, {cornerL, cornerT}, rounding, c.faceRounding, kPi, false, false},
        {{cornerR, cornerT}, {cornerR, cornerT}, rounding, c.faceRounding, kPi * 1.5f, false, false},
        {{cornerR, hi.y - rounding}, {cornerR, cornerB}, rounding, c.faceRounding, 0, true, false},
        {{cornerL, hi.y - rounding}, {cornerL, cornerB}, rounding, c.faceRounding, kPi * 0.5f, false, true},
    };
    for (int k = 0; k < 4; ++k) {
        const bool top = k < 2;
        const Vec3 edge = top ? c.sheenColor() : color;
        const Layer inside = top ? upper : lower;
        drawCorner(dl, corners[k], segments, rim, uiColor(edge, alpha), uiColor(inside.color, inside.alpha));
    }
    // The rest in rectangles of one colour each: cut where the colour
    // changes along each axis and where the corners' pieces end.
    const float midX = (lo.x + hi.x) * 0.5f, midY = (c.sheenY + 1 + cornerB) * 0.5f;
    const std::vector<float> xs =
        cuts(lo.x, hi.x, {cornerL, cornerR}, [&](float x) { return uiColor(c.at(x, midY).color, c.at(x, midY).alpha); });
    const std::vector<float> ys =
        cuts(lo.y, hi.y, {cornerT, cornerB}, [&](float y) { return uiColor(c.at(midX, y).color, c.at(midX, y).alpha); });
    paint.set(opaque ? UiPaint::Opaque : UiPaint::Flat);
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        const float y0 = ys[j], y1 = ys[j + 1], cy = (y0 + y1) * 0.5f;
        const bool inTop = cy < cornerT, inBottom = cy > cornerB;
        size_t i = 0;
        while (i + 1 < xs.size()) {
            const float cx = (xs[i] + xs[i + 1]) * 0.5f;
            if ((inTop || inBottom) && (cx < cornerL || cx > cornerR)) {
                ++i;
                continue;
            }
            const Layer l = c.at(std::floor(cx) + 0.5f, std::floor(cy) + 0.5f);
            const ImU32 col = uiColor(l.color, l.alpha);
            size_t e = i + 1;
            // Run on while the next cell has the same colour and is not a corner's.
            while (e + 1 < xs.size()) {
                const float nx = (xs[e] + xs[e + 1]) * 0.5f;
                if ((inTop || inBottom) && (nx < cornerL || nx > cornerR)) break;
                const Layer n = c.at(std::floor(nx) + 0.5f, std::floor(cy) + 0.5f);
                if (uiColor(n.color, n.alpha) != col) break;
                ++e;
            }
            if ((col >> IM_COL32_A_SHIFT) != 0) {
                dl->PrimReserve(6, 4);
                dl->PrimRect(ImVec2(xs[i], y0), ImVec2(xs[e], y1), col);
            }
            i = e;
        }
    }
}

}  // namespace rw
