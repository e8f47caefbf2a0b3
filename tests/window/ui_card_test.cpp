// A card's triangles drawn by a small software rasteriser, the way the
// window's GL draws them (pixel centres, a top-left rule for shared edges,
// whole-pixel scissors, blending but on the opaque paint): each pixel is
// written about once, the card looks as the plain layers it replaces (rim,
// face and sheen drawn over each other with ImGui's own shapes), and its
// rectangles reach the rasteriser as pairs it can take as rectangles.

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/window/ui_card.h"
#include "engine/window/ui_paint.h"

namespace {

constexpr int kSize = 160;
using Rgb = std::array<float, 3>;

struct Canvas {
    std::vector<Rgb> px = std::vector<Rgb>(kSize * kSize);
    std::vector<int> writes = std::vector<int>(kSize * kSize, 0);
    Canvas() {
        // A background with detail, so that a wrong blend shows.
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                px[size_t(y * kSize + x)] = {float((x * 7) % 256), float((y * 5) % 256), float(((x + y) * 3) % 256)};
    }
};

// Positions snapped to the rasteriser's 1/256 pixel; edge functions then exact in doubles.
struct P {
    double x, y;
};
P snap(ImVec2 v) { return {std::round(double(v.x) * 256) / 256, std::round(double(v.y) * 256) / 256}; }
double edge(P a, P b, double x, double y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); }
bool topLeft(P a, P b) { return (a.y == b.y && b.x > a.x) || b.y < a.y; }

// Draws every list of the frame's draw data into the canvas.
void rasterise(const ImDrawData* data, Canvas& c) {
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        rw::UiPaint paint = rw::UiPaint::Textured;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (rw::paintSwitch(cmd, paint) || cmd.UserCallback) continue;
            // The window's scissor is whole pixels (truncated, as ImGui's renderer does).
            const int cx0 = int(cmd.ClipRect.x), cy0 = int(cmd.ClipRect.y);
            const int cx1 = cx0 + int(cmd.ClipRect.z - cmd.ClipRect.x), cy1 = cy0 + int(cmd.ClipRect.w - cmd.ClipRect.y);
            for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
                const ImDrawVert* v[3];
                for (int k = 0; k < 3; ++k) v[k] = &list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i + k)])];
                P p[3] = {snap(v[0]->pos), snap(v[1]->pos), snap(v[2]->pos)};
                if (edge(p[0], p[1], p[2].x, p[2].y) < 0) {
                    std::swap(v[1], v[2]);
                    std::swap(p[1], p[2]);
                }
                const double area = edge(p[0], p[1], p[2].x, p[2].y);
                if (area <= 0) continue;
                for (int y = std::max(0, cy0); y < std::min(kSize, cy1); ++y)
                    for (int x = std::max(0, cx0); x < std::min(kSize, cx1); ++x) {
                        const double px = x + 0.5, py = y + 0.5;
                        double w[3];
                        bool in = true;
                        for (int k = 0; k < 3 && in; ++k) {
                            P a = p[(k + 1) % 3], b = p[(k + 2) % 3];
                            w[k] = edge(a, b, px, py);
                            in = w[k] > 0 || (w[k] == 0 && topLeft(a, b));
                        }
                        if (!in) continue;
                        float rgba[4] = {0, 0, 0, 0};
                        for (int k = 0; k < 3; ++k)
                            for (int ch = 0; ch < 4; ++ch)
                                rgba[ch] += float(double((v[k]->col >> (8 * ch)) & 0xFF) * w[k] / area);
                        Rgb& d = c.px[size_t(y * kSize + x)];
                        const float a = paint == rw::UiPaint::Opaque ? 1.0f : rgba[3] / 255;
                        for (int ch = 0; ch < 3; ++ch) d[size_t(ch)] = rgba[ch] * a + d[size_t(ch)] * (1 - a);
                        ++c.writes[size_t(y * kSize + x)];
                    }
            }
        }
    }
}

struct CardCase {
    const char* name;
    ImVec2 lo, hi;
    rw::Vec3 color;
    float alpha, rounding;
    bool raised;
};

class UiCard : public ::testing::TestWithParam<CardCase> {
protected:
    void SetUp() override {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(kSize, kSize);
        io.DeltaTime = 1.0f / 60;
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    }
    void TearDown() override { ImGui::DestroyContext(); }

    // One frame with `draw` on the background list.
    template <class F>
    const ImDrawData* frame(F draw) {
        ImGui::NewFrame();
        {
            rw::UiPainter paint(ImGui::GetBackgroundDrawList());
            draw(paint);
        }
        ImGui::Render();
        return ImGui::GetDrawData();
    }
};

// The card's layers as ImGui shapes over each other: the look it had.
void drawLayers(ImDrawList* dl, const CardCase& c) {
    using rw::uiColor;
    const float h = c.hi.y - c.lo.y;
    if (c.raised)
        dl->AddRectFilled(ImVec2(c.lo.x + 1, c.lo.y + std::clamp(h * 0.06f, 2.0f, 5.0f)),
                          ImVec2(c.hi.x + 1, c.hi.y + std::clamp(h * 0.06f, 2.0f, 5.0f)), uiColor({0, 0, 0}, 0.28f * c.alpha),
                          c.rounding);
    dl->AddRectFilled(c.lo, c.hi, uiColor(c.color * 0.82f, c.alpha), c.rounding);
    ImVec2 innerLo(c.lo.x + 1.5f, c.lo.y + 1.5f), innerHi(c.hi.x - 1.5f, c.hi.y - std::max(2.0f, h * 0.08f));
    const float innerRounding = c.rounding - 1.5f, sheenY = std::round(c.lo.y + h * 0.45f);
    dl->AddRectFilled(innerLo, innerHi, uiColor(c.color, c.alpha), innerRounding);
    const rw::Vec3 tint = c.color + (rw::Vec3{1, 1, 1} - c.color) * 0.25f;
    dl->AddRectFilled(innerLo, ImVec2(innerHi.x, sheenY), uiColor(tint, c.alpha * 0.55f), innerRounding,
                      ImDrawFlags_RoundCornersTop);
}

TEST_P(UiCard, WritesEachPixelAboutOnceLooksAsItsLayersAndKeepsItsRectanglesWhole) {
    const CardCase& c = GetParam();
    Canvas card, layers, flat;
    // Without its shadow (which a translucent card keeps beneath it), for the count of writes.
    rasterise(frame([&](rw::UiPainter& p) { rw::drawCard(p, c.lo, c.hi, c.color, c.alpha, c.rounding, false); }), flat);
    const ImDrawData* data = frame([&](rw::UiPainter& p) { rw::drawCard(p, c.lo, c.hi, c.color, c.alpha, c.rounding, c.raised); });
    rasterise(data, card);
    // Every run of the card's own paints holds whole pairs of triangles, and
    // the opaque run only rectangles: two triangles on four corners, axis-aligned.
    int opaqueRects = 0;
    for (const ImDrawCmd& cmd : data->CmdLists[0]->CmdBuffer) {
        if (cmd.UserCallback) continue;
        EXPECT_EQ(cmd.ElemCount % 6, 0u);
    }
    {
        const ImDrawList* list = data->CmdLists[0];
        rw::UiPaint paint = rw::UiPaint::Textured;
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (rw::paintSwitch(cmd, paint) || cmd.UserCallback || paint != rw::UiPaint::Opaque) continue;
            for (unsigned i = 0; i + 5 < cmd.ElemCount; i += 6) {
                float xs[2] = {1e9f, -1e9f}, ys[2] = {1e9f, -1e9f};
                int onCorner = 0;
                std::vector<ImVec2> at;
                for (unsigned k = 0; k < 6; ++k) at.push_back(list->VtxBuffer[int(cmd.VtxOffset + list->IdxBuffer[int(cmd.IdxOffset + i + k)])].pos);
                for (ImVec2 p : at) xs[0] = std::min(xs[0], p.x), xs[1] = std::max(xs[1], p.x), ys[0] = std::min(ys[0], p.y), ys[1] = std::max(ys[1], p.y);
                for (ImVec2 p : at) onCorner += (p.x == xs[0] || p.x == xs[1]) && (p.y == ys[0] || p.y == ys[1]);
                EXPECT_EQ(onCorner, 6) << "a pair that is not a rectangle";
                ++opaqueRects;
            }
        }
    }
    if (c.alpha >= 1) {
        EXPECT_GT(opaqueRects, 0);
    }
    rasterise(frame([&](rw::UiPainter& p) {
                  p.set(rw::UiPaint::Flat);
                  drawLayers(p.list(), c);
              }),
              layers);
    int written = 0, twice = 0, close = 0, compared = 0;
    float worst = 0;
    const int groove = int(std::round(c.lo.y + (c.hi.y - c.lo.y) * 0.45f));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const size_t i = size_t(y * kSize + x);
            written += flat.writes[i] > 0;
            twice += flat.writes[i] > 1;
            // An opaque card has a line of its rim's colour between the sheen and the face.
            if (c.alpha >= 1 && y == groove) continue;
            float d = 0;
            for (int ch = 0; ch < 3; ++ch) d = std::max(d, std::fabs(card.px[i][size_t(ch)] - layers.px[i][size_t(ch)]));
            ++compared;
            close += d <= 3;
            worst = std::max(worst, d);
        }
    EXPECT_LE(twice, written / 50) << "pixels written more than once";
    EXPECT_GE(close, compared - compared / 100) << "pixels that differ from the layers by more than 3 levels";
    EXPECT_LE(worst, 24) << "the worst pixel's difference from the layers";
}

INSTANTIATE_TEST_SUITE_P(
    Cards, UiCard,
    ::testing::Values(CardCase{"OpaqueRaisedButton", {20, 30}, {130, 100}, {0.22f, 0.42f, 0.78f}, 1, 14, true},
                      CardCase{"TranslucentPanel", {10, 20}, {150, 140}, {0.13f, 0.15f, 0.2f}, 0.85f, 14, false},
                      CardCase{"TranslucentRaisedButton", {30, 40}, {120, 90}, {0.4f, 0.42f, 0.5f}, 0.92f, 10, true},
                      CardCase{"TranslucentRaisedSlightlyRounded", {30, 40}, {120, 90}, {0.4f, 0.42f, 0.5f}, 0.92f, 3.3f, true},
                      CardCase{"OpaqueSmallRoundedTab", {40, 50}, {100, 72}, {0.95f, 0.55f, 0.15f}, 1, 4.4f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A full-screen backdrop drawn only where no opaque card hides it: every
// point of the area outside the holes is in exactly one box, none inside a
// hole, and a hole in the middle leaves four boxes, not a box per pixel row.
TEST(UiBackdrop, CoversTheAreaOutsideTheHolesOnceInFewBoxes) {
    struct Case {
        const char* name;
        std::vector<rw::UiBox> holes;
        size_t mostBoxes;
    };
    const rw::UiBox area{0, 0, 64, 48};
    const Case cases[] = {
        {"no holes", {}, 1},
        {"one in the middle", {{10, 10, 20, 12}}, 4},
        {"touching the left edge and the top", {{0, 0, 16, 8}}, 2},
        {"two overlapping", {{8, 8, 20, 20}, {20, 12, 20, 20}}, 9},
        {"a cross (a card without its corners)", {{10, 14, 30, 10}, {14, 10, 22, 18}}, 8},
        {"one past every edge", {{-5, -5, 80, 60}}, 0},
        {"an empty one", {{10, 10, 0, 20}}, 1},
        {"fractional edges", {{10.5f, 7.25f, 20, 9.5f}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<rw::UiBox> boxes = rw::uncovered(area, c.holes);
        EXPECT_LE(boxes.size(), c.mostBoxes);
        for (float y = 0.25f; y < area.h; y += 0.5f)
            for (float x = 0.25f; x < area.w; x += 0.5f) {
                bool inHole = false;
                for (const rw::UiBox& h : c.holes) inHole = inHole || (h.w > 0 && h.contains(x, y));
                int in = 0;
                for (const rw::UiBox& b : boxes) in += b.contains(x, y);
                ASSERT_EQ(in, inHole ? 0 : 1) << "at " << x << ", " << y;
            }
    }
}

}  // namespace
