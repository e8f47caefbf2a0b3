// The window's arithmetic: the left-handed camera (what lands left, right,
// up, in front), the field of view, normals under non-uniform scale, UI
// rectangle nesting and tap targets, sliders, the sky colour, frame pacing
// and the mapping of held controls to driving input.

#include "engine/window_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using rw::Mat4;
using rw::Quat;
using rw::Vec3;

constexpr float kEps = 1e-4f;

void expectNear(Vec3 a, Vec3 b, float eps = kEps) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// The right-hand matrix applies first: world to camera space, then to the screen. Points between
// 0.1 and 1000 units ahead lie inside the depth range.
Mat4 viewProj(Vec3 camPos, Quat camRot, float fov = 60, float aspect = 16.0f / 9.0f) {
    return rw::perspectiveMatrix(fov, aspect, 0.1f, 1000.0f) * rw::viewMatrix(camPos, camRot);
}

// Values within 1e-4 of zero count as centred, since the sines and cosines of the turns leave
// small rounding errors.
int sign(float v) { return v > 1e-4f ? 1 : (v < -1e-4f ? -1 : 0); }

struct ScreenCase {
    const char* what;
    Vec3 camPos;
    Vec3 camEuler;
    Vec3 world;
    int sx, sy;  // expected side on screen: -1 left/below, 0 centre, 1 right/above
};

TEST(WindowCamera, LeftHandedCameraPutsPointsOnTheExpectedSideOfTheScreen) {
    const ScreenCase cases[] = {
        {"straight ahead", {0, 0, 0}, {0, 0, 0}, {0, 0, 10}, 0, 0},
        {"+x is right", {0, 0, 0}, {0, 0, 0}, {2, 0, 10}, 1, 0},
        {"+y is up", {0, 0, 0}, {0, 0, 0}, {0, 2, 10}, 0, 1},
        {"camera moved", {5, 1, -3}, {0, 0, 0}, {4, 1, 7}, -1, 0},
        // A positive turn about up is clockwise from above: +z turns to +x,
        // and the camera's right becomes -z.
        {"yawed 90: ahead is +x", {0, 0, 0}, {0, 90, 0}, {10, 0, 0}, 0, 0},
        {"yawed 90: -z is right", {0, 0, 0}, {0, 90, 0}, {10, 0, -2}, 1, 0},
        // A positive pitch looks down.
        {"pitched down: the ground ahead is centred", {0, 10, 0}, {45, 0, 0}, {0, 0, 10}, 0, 0},
        {"pitched down: the horizon is above", {0, 10, 0}, {45, 0, 0}, {0, 10, 100}, 0, 1},
        // A positive roll about forward turns the camera's right (+x) to world up.
        {"rolled 90: world up is screen right", {0, 0, 0}, {0, 0, 90}, {0, 2, 10}, 1, 0},
    };
    // Only the side is checked, not the distance. For the moved camera, (4, 1, 7) minus (5, 1, -3)
    // is (-1, 0, 10): one unit left, ten ahead. For the plain +x case, x comes to 2 / (10 * tan 30
    // * 16/9), about 0.19, so its sign is 1.
    for (const ScreenCase& c : cases) {
        SCOPED_TRACE(c.what);
        Mat4 vp = viewProj(c.camPos, Quat::euler(c.camEuler));
        // Checked first because dividing by a negative w mirrors a point, and one behind the
        // camera could seem to land on a plausible side.
        EXPECT_GT(vp.clipW(c.world), 0) << "in front of the camera";
        Vec3 ndc = vp.transformPoint(c.world);
        EXPECT_EQ(sign(ndc.x), c.sx) << ndc.x;
        EXPECT_EQ(sign(ndc.y), c.sy) << ndc.y;
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST(WindowCamera, WithoutRollTheWorldVerticalAheadStaysOnTheCentreColumn) {
    // Yawed and pitched but not rolled: a vertical line straight ahead runs
    // up the middle of the screen, world up being screen up.
    for (Vec3 euler : {Vec3{13, 343, 0}, Vec3{30, 120, 0}, Vec3{-20, 200, 0}}) {
        // The order of turns is z, x, y, so with z at 0 the camera's right stays horizontal. World
        // up then has no part along it, and moving a point up cannot change its screen x. A wrong
        // order of turns would tilt the line.
        Quat q = Quat::euler(euler);
        Vec3 cam{2, 5, -3};
        Mat4 vp = viewProj(cam, q);
        Vec3 ahead = cam + q * Vec3{0, 0.5f, 20};
        Vec3 low = vp.transformPoint(ahead), high = vp.transformPoint(ahead + Vec3{0, 3, 0});
        EXPECT_NEAR(low.x, 0, kEps) << euler.x << " " << euler.y;
        EXPECT_NEAR(high.x, 0, kEps) << euler.x << " " << euler.y;
        EXPECT_GT(high.y, low.y);
    }
}

TEST(WindowCamera, PointsBehindTheCameraHaveNegativeW) {
    Mat4 vp = viewProj({0, 0, 0}, Quat::euler({0, 90, 0}));
    EXPECT_LT(vp.clipW({-10, 0, 0}), 0);
    EXPECT_GT(vp.clipW({10, 0, 0}), 0);
}

TEST(WindowCamera, NearAndFarMapToTheEndsOfTheDepthRange) {
    Mat4 p = rw::perspectiveMatrix(60, 1.5f, 0.5f, 200.0f);
    // Depth runs from -1 at the near plane to 1 at the far one, and not evenly: with these planes
    // a point at 10 already has about 0.905 and one at 20 about 0.955.
    EXPECT_NEAR(p.transformPoint({0, 0, 0.5f}).z, -1, kEps);
    EXPECT_NEAR(p.transformPoint({0, 0, 200}).z, 1, 1e-3f);
    EXPECT_LT(p.transformPoint({0, 0, 10}).z, p.transformPoint({0, 0, 20}).z) << "farther is deeper";
}

TEST(WindowCamera, VerticalFieldOfViewAndAspectReachTheScreenEdges) {
    for (float fov : {30.0f, 60.0f, 90.0f}) {
        for (float aspect : {1.0f, 16.0f / 9.0f}) {
            Mat4 p = rw::perspectiveMatrix(fov, aspect, 0.1f, 100);
            // Half the view's height at distance 1; dividing by 360 halves the angle and turns
            // degrees into radians at once. For 60 degrees it is about 0.577, so at z = 7 the top
            // edge lies about 4.04 up, and at 16:9 the right edge about 7.18 across.
            float half = std::tan(fov * 3.14159265f / 360.0f);
            float z = 7;
            EXPECT_NEAR(p.transformPoint({0, half * z, z}).y, 1, kEps) << fov;
            EXPECT_NEAR(p.transformPoint({half * aspect * z, 0, z}).x, 1, kEps) << fov << " " << aspect;
        }
    }
}

TEST(WindowCamera, ViewUndoesTheCameraPose) {
    Vec3 pos{3, -2, 8};
    Quat rot = Quat::euler({20, 130, -15});
    // With scale 1 the model matrix is the camera's pose itself, so the product must leave each
    // point where it was. The rotation uses all three angles, so an inverse with the turns in the
    // wrong order fails.
    Mat4 both = rw::viewMatrix(pos, rot) * rw::modelMatrix(pos, rot, {1, 1, 1});
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.5f, 9}}) expectNear(both.transformPoint(p), p);
}

TEST(WindowModel, ModelMatrixScalesThenRotatesThenMoves) {
    // The uneven scale tells the orders apart: were the turn applied before the scale, the first
    // point would end at z = -0.5, not -1.
    Mat4 m = rw::modelMatrix({10, 0, 0}, Quat::euler({0, 90, 0}), {2, 1, 1});
    // Local +x, doubled, then turned clockwise from above to -z, then moved.
    expectNear(m.transformPoint({0.5f, 0, 0}), {10, 0, -1});
    expectNear(m.transformPoint({0, 0, 1}), {11, 0, 0});
}

TEST(WindowModel, NormalsStayPerpendicularUnderNonUniformScale) {
    Quat rot = Quat::euler({10, 35, 0});
    Vec3 scale{4, 1, 0.5f};
    Mat4 model = rw::modelMatrix({}, rot, scale);
    rw::Mat3 nm = rw::normalMatrix(rot, scale);
    // The nine numbers are stored column by column: m[0] to m[2] are the first column, so a row is
    // read in steps of three.
    auto applyN = [&](Vec3 n) {
        return Vec3{nm.m[0] * n.x + nm.m[3] * n.y + nm.m[6] * n.z, nm.m[1] * n.x + nm.m[4] * n.y + nm.m[7] * n.z,
                    nm.m[2] * n.x + nm.m[5] * n.y + nm.m[8] * n.z};
    };
    // The ramp's slope: tangent along (0, 1, 1), normal (0, 1, -1).
    Vec3 tangent = model.transformPoint({0, 1, 1}) - model.transformPoint({0, 0, 0});
    // Leaving out the turn, which both vectors share, the scale makes the tangent (0, 1, 0.5). The
    // normal has to take the inverse scale, along (0, 1, -2), for a dot product of 1 - 1 = 0;
    // scaled like a point it would be (0, 1, -0.5) and give 0.75.
    Vec3 normal = applyN({0, 1, -1});
    EXPECT_NEAR(rw::dot(tangent, normal), 0, 1e-4f);
    // A flattened axis does not blow the normal up.
    rw::Mat3 flat = rw::normalMatrix(Quat{}, {1, 0, 1});
    // Two of the scales are 0, where a plain inverse would divide by zero and spread infinities or
    // NaN.
    for (float v : flat.m) EXPECT_TRUE(std::isfinite(v));
}

TEST(WindowModel, BillboardFacesTheCamera) {
    Quat cam = Quat::euler({25, -60, 0});
    // Size 2 makes a local half unit one world unit, so the offsets below can be compared with the
    // camera's unit right and up vectors.
    Mat4 b = rw::billboardMatrix({1, 2, 3}, cam, 2);
    expectNear(b.transformPoint({0, 0, 0}), {1, 2, 3});
    expectNear(b.transformPoint({0.5f, 0, 0}) - Vec3{1, 2, 3}, cam * Vec3::right());
    expectNear(b.transformPoint({0, 0.5f, 0}) - Vec3{1, 2, 3}, cam * Vec3::up());
}

TEST(WindowUi, ChildRectanglesNestInTheirParents) {
    rw::UiBox screen{0, 0, 1280, 720};
    rw::UiBox full = rw::nestUiBox(screen, {0, 0, 0}, {1, 1, 0});
    EXPECT_EQ(full, screen);
    // Position and size are fractions of the parent: 0.25 * 1280 = 320 and 0.5 * 720 = 360 for the
    // corner, 640 by 180 for the size. The button then takes its fractions from the panel: 320 +
    // 0.5 * 640 = 640 and 360 + 0.5 * 180 = 450.
    rw::UiBox panel = rw::nestUiBox(screen, {0.25f, 0.5f, 0}, {0.5f, 0.25f, 0});
    EXPECT_EQ(panel, (rw::UiBox{320, 360, 640, 180}));
    rw::UiBox button = rw::nestUiBox(panel, {0.5f, 0.5f, 0}, {0.5f, 0.5f, 0});
    EXPECT_EQ(button, (rw::UiBox{640, 450, 320, 90}));
    rw::UiBox bad = rw::nestUiBox(panel, {0, 0, 0}, {-1, 0.5f, 0});
    // A negative width becomes 0, so the box does not turn inside out.
    EXPECT_EQ(bad.w, 0);
    // A pulsing button grows about its centre; children then nest in the grown box.
    rw::UiBox pulsed = rw::scaleUiBox(button, 1.5f, 1.5f);
    // The width grows by 160 and the height by 45; half of each moves the corner, from 640 to 560
    // and from 450 to 427.5.
    EXPECT_EQ(pulsed, (rw::UiBox{560, 427.5f, 480, 135}));
    EXPECT_EQ(rw::nestUiBox(pulsed, {0, 0, 0}, {1, 1, 0}), pulsed);
    EXPECT_EQ(rw::scaleUiBox(button, 1, 1), button);
}

TEST(WindowUi, TapsGoToTheTopmostBoxUnderThePointer) {
    std::vector<rw::UiBox> boxes = {{0, 0, 100, 100}, {10, 10, 50, 50}, {200, 0, 10, 10}};
    EXPECT_EQ(rw::topmostHit(boxes, 20, 20), 1) << "drawn later, on top";
    EXPECT_EQ(rw::topmostHit(boxes, 80, 80), 0);
    EXPECT_EQ(rw::topmostHit(boxes, 150, 50), -1);
    // Left and top edges belong to a box, right and bottom do not, so boxes side by side do not
    // both claim the shared edge.
    EXPECT_EQ(rw::topmostHit(boxes, 100, 50), -1) << "right edge is outside";
    EXPECT_EQ(rw::topmostHit(boxes, 0, 0), 0) << "top-left corner is inside";
    EXPECT_EQ(rw::topmostHit({}, 0, 0), -1);
}

TEST(WindowUi, SliderFractionStaysInRange) {
    // The range may start below zero: 1 in -1 to 3 is 2 / 4 = 0.5. A range of no length, or one
    // with its ends swapped, gives 0 and no division by zero.
    struct Case {
        float v, lo, hi, want;
    } cases[] = {{5, 0, 10, 0.5f}, {-3, 0, 10, 0}, {30, 0, 10, 1}, {19.9f, 0, 20, 0.995f},
                 {4, 4, 4, 0},     {2, 5, 1, 0},   {1, -1, 3, 0.5f}};
    for (const Case& c : cases) EXPECT_NEAR(rw::sliderFraction(c.v, c.lo, c.hi), c.want, kEps) << c.v;
    // NaN fails every comparison, so a clamp made of comparisons alone could let it through.
    EXPECT_EQ(rw::sliderFraction(std::numeric_limits<float>::quiet_NaN(), 0, 1), 0);
}

TEST(WindowUi, AnimatorStatesListedAsHiddenAreFoundExactly) {
    // Names are split at commas, trimmed of spaces and compared whole with their case: neither a
    // prefix nor a longer name matches.
    struct Case {
        const char* list;
        const char* state;
        bool want;
    } cases[] = {{"CntPanel3", "CntPanel3", true}, {"Shown, Hidden", "Hidden", true}, {" a ,b", "a", true},
                 {"Hidden", "hidden", false},      {"Hidden", "Hid", false},          {"Hiddenx", "Hidden", false},
                 {"", "", false},                  {"a,,b", "", false},               {"", "Hidden", false}};
    for (const Case& c : cases) EXPECT_EQ(rw::listsState(c.list, c.state), c.want) << c.list << " / " << c.state;
}

TEST(WindowSky, SkyColourIsStablePerNameAndPleasant) {
    EXPECT_EQ(rw::skyColor(""), rw::kDefaultSky);
    EXPECT_EQ(rw::skyColor("Sky2"), rw::skyColor("Sky2"));
    Vec3 sunset = rw::skyColor("sky_sunset"), overcast = rw::skyColor("Overcast");
    EXPECT_GT(sunset.x, sunset.z + 0.2f) << "a sunset is warm";
    EXPECT_LT(std::max({overcast.x, overcast.y, overcast.z}) - std::min({overcast.x, overcast.y, overcast.z}), 0.15f)
        << "an overcast sky is grey";
    // The list mixes telling names with arbitrary ones, because any name has to give a usable
    // colour.
    for (const char* name : {"Sky1", "Sky2", "Sky3", "sky_sunset", "sky_overcast", "x", "a very long material name"}) {
        Vec3 c = rw::skyColor(name);
        for (float v : {c.x, c.y, c.z}) {
            EXPECT_GE(v, 0) << name;
            EXPECT_LE(v, 1) << name;
        }
        EXPECT_GT(std::max({c.x, c.y, c.z}), 0.7f) << name << ": bright enough";
        // Together with the line above, this keeps even the weakest channel over 0.1.
        EXPECT_LT(std::max({c.x, c.y, c.z}) - std::min({c.x, c.y, c.z}), 0.6f) << name << ": not garish";
    }
}

TEST(WindowPacing, FrameTimeIsClampedAndTheTargetRateBecomesAPeriod) {
    EXPECT_DOUBLE_EQ(rw::clampFrameTime(1.0 / 60), 1.0 / 60);
    // A long stall counts as the maximum frame time, while a clock running backwards or a NaN
    // counts as no time at all.
    EXPECT_DOUBLE_EQ(rw::clampFrameTime(2.5), rw::kMaxFrameTime);
    EXPECT_DOUBLE_EQ(rw::clampFrameTime(-0.01), 0);
    EXPECT_DOUBLE_EQ(rw::clampFrameTime(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_DOUBLE_EQ(rw::framePeriod(30), 1.0 / 30);
    // Zero would otherwise be a division by zero; a period of 0 stands for no target rate.
    EXPECT_DOUBLE_EQ(rw::framePeriod(0), 0);
    EXPECT_DOUBLE_EQ(rw::framePeriod(-1), 0) << "-1 is the engine's 'no request'";
}


}  // namespace
