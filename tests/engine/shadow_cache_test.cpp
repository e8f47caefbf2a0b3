// The shadow map kept from frame to frame: its frame stays while the
// square it must cover is inside it and moves just past that; a frame
// redraws the whole map only when something says so (a new frame, a
// lost map, a change among the still casters, too much moving), else
// exactly the rectangles where moving casters were and are.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/shadow_cache.h"
#include "engine/render/view_volume.h"

namespace {

using rw::CasterBounds;
using rw::ShadowCache;
using rw::TexelRect;
using rw::Vec3;

const Vec3 kOverhead{0, 1, 0};  // the map's plane is the ground's
constexpr float kRadius = 40, kDepth = 150, kSlack = 0.5f;
constexpr int kTexels = 400;    // over 2 * kRadius: the map is 600 texels of 0.2 m

const rw::Mat4& frameAt(ShadowCache& c, Vec3 focus, Vec3 toSun = kOverhead, int texels = kTexels) {
    return c.frame(focus, toSun, kRadius, kDepth, texels, kSlack);
}

TEST(ShadowCache, TheMapStaysWhileItsSquareIsInsideAndMovesJustPastThat) {
    ShadowCache c;
    const rw::Mat4 first = frameAt(c, {0, 0, 0});
    EXPECT_EQ(c.size(), 600);
    EXPECT_TRUE(c.plan({}, {}).full) << "nothing drawn yet";
    // The map's half-size is 60 m: the focus may wander 20 m from its centre, either way, along either axis.
    for (Vec3 step : {Vec3{19.95f, 0, 0}, Vec3{-19.95f, 0, 0}, Vec3{0, 0, 19.95f}, Vec3{0, 0, -19.95f},
                      Vec3{19.95f, 7, -19.95f}}) {
        EXPECT_EQ(frameAt(c, step).m[12], first.m[12]) << step.x << "," << step.z;
        EXPECT_FALSE(c.plan({}, {}).full) << step.x << "," << step.z;
    }
    for (Vec3 step : {Vec3{20.05f, 0, 0}, Vec3{0, 0, -20.05f}}) {
        ShadowCache moved;
        frameAt(moved, {0, 0, 0});
        moved.plan({}, {});
        frameAt(moved, step);
        EXPECT_TRUE(moved.plan({}, {}).full) << step.x << "," << step.z;
        EXPECT_NEAR(moved.viewProj().transformPoint(step).x, 0, 0.01f) << "centred on the focus again";
        EXPECT_NEAR(moved.viewProj().transformPoint(step).y, 0, 0.01f);
    }
    // The sun, the size or the map's texels lost: drawn whole again.
    frameAt(c, {0, 0, 0});
    c.plan({}, {});
    frameAt(c, {0, 0, 0}, Vec3{0.3f, 0.9f, 0}.normalized());
    EXPECT_TRUE(c.plan({}, {}).full);
    frameAt(c, {0, 0, 0}, Vec3{0.3f, 0.9f, 0}.normalized(), 512);
    EXPECT_TRUE(c.plan({}, {}).full);
    frameAt(c, {0, 0, 0}, Vec3{0.3f, 0.9f, 0}.normalized(), 512);
    EXPECT_FALSE(c.plan({}, {}).full);
    c.forget();
    frameAt(c, {0, 0, 0}, Vec3{0.3f, 0.9f, 0}.normalized(), 512);
    EXPECT_TRUE(c.plan({}, {}).full);
}

TEST(ShadowCache, AFrameRedrawsWhereMovingCastersWereAndAreAndAllWhenTheStillOnesChange) {
    ShadowCache c;
    frameAt(c, {0, 0, 0});
    const CasterBounds carThen{{2, 0, 3}, 2.5f}, carNow{{2.6f, 0, 3}, 2.5f}, pickup{{-30, 1, 10}, 0.5f};
    EXPECT_TRUE(c.plan({7, 3}, {carThen}).full);
    // The still casters in another order are the same still casters.
    frameAt(c, {0.6f, 0, 0});
    ShadowCache::Plan p = c.plan({3, 7}, {carNow, pickup});
    ASSERT_FALSE(p.full);
    // The car's old and new rectangles overlap: one rectangle around both; the pickup's own.
    ASSERT_EQ(p.redraw.size(), 2u);
    auto covers = [](const TexelRect& outer, const TexelRect& inner) {
        return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && outer.x1 >= inner.x1 && outer.y1 >= inner.y1;
    };
    TexelRect then = c.footprint(carThen), now = c.footprint(carNow), small = c.footprint(pickup);
    EXPECT_TRUE(covers(p.redraw[0], then) && covers(p.redraw[0], now)) << "the car, then and now";
    EXPECT_EQ(p.redraw[1], small);
    // 2.5 m and 2 texels of margin at 0.2 m a texel: 29 texels across, give or take one at each edge.
    EXPECT_NEAR(now.x1 - now.x0, 29, 2);
    EXPECT_NEAR(small.x1 - small.x0, 9, 2);
    // Nothing moves any more: only where the car and the pickup were, once; then nothing.
    p = c.plan({3, 7}, {});
    ASSERT_FALSE(p.full);
    EXPECT_EQ(p.redraw.size(), 2u);
    EXPECT_TRUE(c.plan({3, 7}, {}).redraw.empty());
    // A still caster joins or leaves: everything.
    EXPECT_TRUE(c.plan({3, 7, 9}, {}).full);
    EXPECT_TRUE(c.plan({3, 9}, {}).full);
    // Moving casters over more than kMostRedrawn of the map: everything, at that share and not below it.
    const float side = 600 * 0.2f;  // metres
    auto over = [&](float share) {
        ShadowCache d;
        frameAt(d, {0, 0, 0});
        d.plan({}, {});
        // A square of the map whose side makes `share` of its area, as a caster's bounds.
        float half = side * std::sqrt(share) * 0.5f - 2 * 0.2f;
        return d.plan({}, {{{0, 0, 0}, half}}).full;
    };
    EXPECT_TRUE(over(ShadowCache::kMostRedrawn * 1.02f));
    EXPECT_FALSE(over(ShadowCache::kMostRedrawn * 0.98f));
    // Off the map: nothing to redraw.
    EXPECT_EQ(c.footprint({{500, 0, 0}, 3}).area(), 0);
}

TEST(ShadowCache, ARectanglesVolumeHoldsWhatFallsOnItAndNothingBeside) {
    ShadowCache c;
    frameAt(c, {0, 0, 0});
    const TexelRect r = c.footprint({{10, 0, -5}, 3});
    const rw::ViewVolume v = rw::ViewVolume::fromMatrix(c.rectViewProj(r));
    EXPECT_TRUE(v.mayContain({10, 30, -5}, 0.1f)) << "above it, towards the sun";
    EXPECT_TRUE(v.mayContain({12.5f, 0, -5}, 0.1f));
    EXPECT_FALSE(v.mayContain({10, 0, 5}, 1)) << "10 m beside it";
    EXPECT_FALSE(v.mayContain({-10, 0, -5}, 1));
    EXPECT_TRUE(v.mayContain({16, 0, -5}, 3)) << "a sphere reaching into it";
}

TEST(ShadowCache, OverlappingOrTouchingRectanglesMergeAndTheRestStayApart) {
    struct Case {
        std::vector<TexelRect> in;
        std::vector<TexelRect> out;
    } cases[] = {
        {{{0, 0, 10, 10}, {5, 5, 20, 20}}, {{0, 0, 20, 20}}},               // overlapping
        {{{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},              // touching
        {{{0, 0, 10, 10}, {11, 0, 20, 10}}, {{0, 0, 10, 10}, {11, 0, 20, 10}}},  // a texel apart
        {{{0, 0, 10, 10}, {30, 30, 40, 40}, {8, 8, 32, 32}}, {{0, 0, 40, 40}}},  // a chain
        {{{0, 0, 0, 10}, {5, 5, 6, 6}}, {{5, 5, 6, 6}}},                     // an empty one dropped
    };
    for (const Case& c : cases) EXPECT_EQ(rw::mergeOverlapping(c.in), c.out) << c.in.size();
}

}  // namespace
