// The renderer's CPU side: mesh winding as the screen sees it (back faces
// are culled with clockwise fronts), view culling, the sun's snapped shadow
// projection, the generated materials, the three skies, what each quality spends on a frame and the benchmark's figures.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/mesh_asset.h"
#include "engine/render/frame_stats.h"
#include "engine/render/material_library.h"
#include "engine/render/render_budget.h"
#include "engine/player_config.h"
#include "engine/render/render_mesh.h"
#include "engine/render/sky_look.h"
#include "engine/render/view_volume.h"
#include "engine/window_math.h"

namespace {

using rw::Mat4;
using rw::Quat;
using rw::Vec3;

Mat4 cameraAt(Vec3 pos, Vec3 euler) {
    return rw::perspectiveMatrix(60, 16.0f / 9.0f, 0.4f, 3000.0f) * rw::viewMatrix(pos, Quat::euler(euler));
}

Vec3 at(const rw::RenderMesh& m, uint32_t i) { return {m.verts[i].p[0], m.verts[i].p[1], m.verts[i].p[2]}; }

// Counts the triangles facing the camera and those of them that are not
// clockwise on screen, for a mesh placed at `pos` with `rot`.
void countFacing(const rw::RenderMesh& m, const Mat4& viewProj, Vec3 camPos, Vec3 pos, Quat rot, int& facing,
                 int& wrong) {
    facing = wrong = 0;
    for (size_t t = 0; t + 2 < m.idx.size(); t += 3) {
        Vec3 a = pos + rot * at(m, m.idx[t]), b = pos + rot * at(m, m.idx[t + 1]), c = pos + rot * at(m, m.idx[t + 2]);
        Vec3 n = rw::cross(b - a, c - a);
        if (n.length() < 1e-6f) continue;
        if (rw::dot(n, camPos - a) <= 1e-4f) continue;  // seen from behind
        ++facing;
        Vec3 sa = viewProj.transformPoint(a), sb = viewProj.transformPoint(b), sc = viewProj.transformPoint(c);
        float area = (sb.x - sa.x) * (sc.y - sa.y) - (sc.x - sa.x) * (sb.y - sa.y);
        if (area >= 0) ++wrong;  // counter-clockwise: would be culled as a back face
    }
}

TEST(RenderMesh, EveryShapeIsWoundOutwardAndClockwiseOnScreenFromAnySide) {
    struct Case {
        const char* name;
        rw::RenderMesh mesh;
    } cases[] = {{"box", rw::unitBox()},           {"sphere", rw::unitSphere(12, 18)},
                 {"cylinder", rw::unitCylinder(20)}, {"ramp", rw::unitRamp()},
                 {"square", rw::unitSquare()}};
    const Vec3 views[] = {{0, 0, 0}, {0, 180, 0}, {0, 90, 0}, {40, 30, 0}, {-50, 200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rw::trianglesWoundInward(c.mesh), 0u);
        for (Vec3 e : views) {
            Quat camRot = Quat::euler(e);
            Vec3 target{3, 1, 7};
            Vec3 camPos = target - camRot * Vec3::forward() * 4.0f;
            int facing = 0, wrong = 0;
            // The square faces -z: turned with the camera, as a billboard is.
            Quat objRot = std::string(c.name) == "square" ? camRot : Quat::euler({10, 25, 5});
            countFacing(c.mesh, cameraAt(camPos, e), camPos, target, objRot, facing, wrong);
            EXPECT_GT(facing, 0);
            EXPECT_EQ(wrong, 0);
        }
    }
}

TEST(RenderMesh, AMeshAssetKeepsItsWindingAndFacesOut) {
    rw::MeshData tetra;
    tetra.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    // Outward in our convention: cross(b - a, c - a) points away from the inside.
    tetra.indices = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    rw::RenderMesh m = rw::meshFromData(tetra);
    ASSERT_EQ(m.triangleCount(), 4u);
    Vec3 inside{0.2f, 0.2f, 0.2f};
    for (size_t t = 0; t < m.idx.size(); t += 3) {
        const float* n = m.verts[m.idx[t]].n;
        EXPECT_GT(rw::dot(Vec3{n[0], n[1], n[2]}, at(m, m.idx[t]) - inside), 0);
    }
}

TEST(ViewVolume, KeepsWhatTheCameraMaySeeAndDropsTheRest) {
    rw::ViewVolume v = rw::ViewVolume::fromMatrix(cameraAt({0, 2, 0}, {0, 0, 0}));
    struct Case {
        Vec3 c;
        float r;
        bool seen;
    } cases[] = {
        {{0, 2, 10}, 1, true},       // straight ahead
        {{0, 2, -10}, 1, false},     // behind
        {{200, 2, 10}, 1, false},    // far to the right
        {{0, 2, -3}, 5, true},       // behind, but big enough to reach into view
        {{0, 2, 3500}, 10, false},   // past the far plane
        {{0, 400, 10}, 5, false},    // far overhead
    };
    for (const Case& c : cases) EXPECT_EQ(v.mayContain(c.c, c.r), c.seen) << c.c.x << "," << c.c.y << "," << c.c.z;
}

TEST(ShadowMatrix, CentresOnTheFocusAndMovesOnlyByWholeTexels) {
    Vec3 toSun = Vec3{-0.35f, 0.8f, -0.45f}.normalized();
    const int size = 2048;
    const float radius = 48;
    Vec3 focus{120.3f, 4, -37.9f};
    Mat4 a = rw::shadowMatrix(focus, toSun, radius, 150, size);
    Vec3 c = a.transformPoint(focus);
    EXPECT_NEAR(c.x, 0, 2.0f / size * 1.01f);
    EXPECT_NEAR(c.y, 0, 2.0f / size * 1.01f);
    EXPECT_GT(c.z, -1);
    EXPECT_LT(c.z, 1);
    // A point towards the sun from the focus still falls inside the depth range.
    EXPECT_GT(a.transformPoint(focus + toSun * 100.0f).z, -1);
    // A fixed point of the world lands on the same texel grid however the focus moves.
    Vec3 p{130, 0, -30};
    for (Vec3 step : {Vec3{0.013f, 0, 0.007f}, Vec3{0.4f, 0.1f, -0.33f}, Vec3{3.7f, 0, 1.1f}}) {
        Mat4 b = rw::shadowMatrix(focus + step, toSun, radius, 150, size);
        float du = (b.transformPoint(p).x - a.transformPoint(p).x) * 0.5f * float(size);
        float dv = (b.transformPoint(p).y - a.transformPoint(p).y) * 0.5f * float(size);
        EXPECT_NEAR(du, std::round(du), 0.02f);
        EXPECT_NEAR(dv, std::round(dv), 0.02f);
    }
}

TEST(Materials, EveryAuthoredNameHasItsOwnTileableTexture) {
    const char* names[] = {"asphalt", "kerb", "rail", "grass", "sand",  "water", "snow",
                           "rock",    "concrete", "metal", "wood", "lava", "ice", "chequer"};
    std::set<int> ids;
    for (const char* n : names) {
        SCOPED_TRACE(n);
        rw::MaterialLook look = rw::materialLook(n);
        EXPECT_NE(look.id, 0);
        ids.insert(look.id);
        rw::TextureImage img = rw::makeMaterialTexture(look.id, 64);
        ASSERT_EQ(img.rgba.size(), 64u * 64u * 4u);
        EXPECT_EQ(img.rgba, rw::makeMaterialTexture(look.id, 64).rgba);  // the same every start
        // Tileable: the seam (last column to first) is no rougher than the texture inside.
        auto lum = [&](int x, int y) { return int(img.rgba[size_t(y * 64 + x) * 4]); };
        double seam = 0, inside = 0;
        for (int y = 0; y < 64; ++y) {
            seam += std::abs(lum(63, y) - lum(0, y));
            for (int x = 0; x < 63; ++x) inside += std::abs(lum(x, y) - lum(x + 1, y));
        }
        EXPECT_LE(seam / 64, inside / (64 * 63) * 3 + 8);
        // Tinted, the texture averages to the renderable's colour.
        double sum = 0;
        int tinted = 0;
        for (size_t i = 0; i < img.rgba.size(); i += 4)
            if (img.rgba[i + 3] > 127) {
                sum += (img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]) / (3.0 * 255.0);
                ++tinted;
            }
        ASSERT_GT(tinted, 0);
        EXPECT_NEAR(sum / tinted * img.tintGain, 1.0, 0.02);
    }
    EXPECT_EQ(ids.size(), std::size(names));
    EXPECT_EQ(rw::materialLook("Asphalt").id, rw::materialLook("asphalt").id);
    EXPECT_EQ(rw::materialLook("").id, 0);
    EXPECT_EQ(rw::materialLook("no such material").id, 0);
    // Layers keep a road over a pad and a kerb over the road.
    EXPECT_GT(rw::materialLook("kerb").layer, rw::materialLook("asphalt").layer);
    EXPECT_GT(rw::materialLook("asphalt").layer, rw::materialLook("concrete").layer);
}

TEST(Materials, AKerbHasWhiteStripesBetweenTintedOnes) {
    rw::TextureImage img = rw::makeMaterialTexture(rw::materialLook("kerb").id, 64);
    int white = 0, tinted = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) (img.rgba[i] < 128 ? white : tinted)++;
    EXPECT_GT(white, int(img.rgba.size() / 4 / 3));
    EXPECT_GT(tinted, int(img.rgba.size() / 4 / 3));
}

TEST(Materials, AChequerAlternatesTintedAndWhiteSquaresBothWays) {
    // 64 texels a tile, four squares a tile: a square is 16 texels.
    rw::TextureImage img = rw::makeMaterialTexture(rw::materialLook("chequer").id, 64);
    auto tinted = [&](int x, int y) { return img.rgba[size_t(y * 64 + x) * 4 + 3] > 127; };
    for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
            const int x = sx * 16 + 8, y = sy * 16 + 8;
            EXPECT_EQ(tinted(x, y), (sx + sy) % 2 == 0) << sx << "," << sy;
            EXPECT_EQ(tinted(x, y), tinted(sx * 16, sy * 16) && tinted(sx * 16 + 15, sy * 16 + 15));
        }
}

TEST(SkyLook, TheSkiesOfTheDriveLookApartAndFogMatchesTheHorizon) {
    rw::SkyLook overcast = rw::skyLookFor("sky_overcast");
    rw::SkyLook sunset = rw::skyLookFor("sky_sunset");
    auto apart = [](Vec3 a, Vec3 b) { return (a - b).length() > 0.05f; };
    EXPECT_TRUE(apart(overcast.horizon, sunset.horizon));
    EXPECT_TRUE(apart(overcast.zenith, sunset.zenith));
    EXPECT_LT(sunset.toSun.y, overcast.toSun.y);           // a low sun
    EXPECT_GT(sunset.horizon.x, sunset.horizon.z);         // warm
    EXPECT_NEAR(sunset.toSun.length(), 1, 1e-4f);
    rw::SkyLook plain = rw::skyLookFor("");
    EXPECT_GT(plain.toSun.y, 0.5f);
}

TEST(SkyLook, APlacesAirTintsTheHorizonAndThickensTheFogWithinBounds) {
    const rw::SkyLook sky = rw::skyLookFor("sky_overcast");
    const Vec3 blue{0.6f, 0.75f, 0.95f};
    auto near = [](Vec3 a, Vec3 b) { return (a - b).length() < 1e-5f; };
    // Falling snow: a grey-blue close fog, no sun, full cover.
    rw::SkyLook snowy = rw::withAir(sky, {blue, 0.8f, 2.0f, {0.5f, 0.55f, 0.62f}, 0, 1});
    EXPECT_GT((snowy.horizon - sky.horizon).length(), 0.05f);
    EXPECT_NEAR(snowy.fogDensity, sky.fogDensity * 2, 1e-7f);
    EXPECT_EQ(snowy.sunDisc, 0);
    EXPECT_EQ(snowy.clouds, 1);
    // The tint at its ends and just past them, and values that do not read.
    EXPECT_TRUE(near(rw::withAir(sky, {blue, 0, 1}).horizon, sky.horizon));
    EXPECT_TRUE(near(rw::withAir(sky, {blue, 1, 1}).horizon, blue));
    EXPECT_TRUE(near(rw::withAir(sky, {blue, 1.5f, 1}).horizon, blue));
    EXPECT_TRUE(near(rw::withAir(sky, {blue, -0.5f, 1}).horizon, sky.horizon));
    rw::SkyLook odd = rw::withAir(sky, {blue, std::nanf(""), std::nanf("")});
    EXPECT_TRUE(near(odd.horizon, sky.horizon));
    EXPECT_EQ(odd.fogDensity, sky.fogDensity);
    EXPECT_EQ(rw::withAir(sky, {blue, 0, -2}).fogDensity, 0);
    EXPECT_NEAR(rw::withAir(sky, {blue, 0, 20}).fogDensity, sky.fogDensity * 20, 1e-6f);
    EXPECT_NEAR(rw::withAir(sky, {blue, 0, 21}).fogDensity, sky.fogDensity * 20, 1e-6f);
    // Two airs stack in order: a level's haze, then the weather's.
    rw::SkyLook both = rw::withAir(rw::withAir(sky, {blue, 0.5f, 1.5f}), {blue, 0.5f, 2});
    EXPECT_NEAR(both.fogDensity, sky.fogDensity * 3, 1e-7f);
}

TEST(FrameStats, MediansIgnoreAFewSlowFrames) {
    rw::FrameStats st;
    for (int i = 0; i < 99; ++i) st.add(1.0 / 80, 0.004, 0.02);
    st.add(2.0, 1.5, 3.0);  // the frame that loaded a scene
    EXPECT_NEAR(st.medianFps(), 80, 0.5);
    EXPECT_NEAR(st.medianCpuMs(), 4, 0.01);
    EXPECT_NEAR(st.medianProcessCpuMs(), 20, 0.01);
    EXPECT_LT(st.meanFps(), 40);
    EXPECT_NE(st.report().find("median 80.0 fps"), std::string::npos);
    EXPECT_EQ(rw::FrameStats().medianFps(), 0);
}

TEST(RenderBudget, LowShadesAQuarterOfHighsPixelsOrFewerAndMultisamplingDrawsAtFullSize) {
    rw::RenderBudget high = rw::renderBudget(rw::RenderQuality::High), low = rw::renderBudget(rw::RenderQuality::Low);
    rw::PixelSize h = rw::viewSize(1280, 720, high.viewScale), l = rw::viewSize(1280, 720, low.viewScale);
    EXPECT_LT(h.w * h.h, 1280 * 720);
    EXPECT_LE(l.w * l.h * 2, h.w * h.h);
    EXPECT_LT(low.shadowSize, high.shadowSize);
    EXPECT_LT(low.particleDensity, high.particleDensity);
    EXPECT_EQ(high.samples, 0);
    rw::RenderBudget ms = rw::renderBudget(rw::RenderQuality::High, 4);
    EXPECT_EQ(ms.samples, 4);
    EXPECT_EQ(ms.viewScale, 1);
    EXPECT_EQ(rw::renderBudget(rw::RenderQuality::High, 8).samples, 8);
    EXPECT_EQ(rw::renderBudget(rw::RenderQuality::High, 9).samples, 8);
    EXPECT_EQ(rw::renderBudget(rw::RenderQuality::High, 1).samples, 0);
}

TEST(RenderBudget, TheViewSizeKeepsTheAspectAndStaysInsideTheWindow) {
    struct Case {
        int w, h;
        float scale;
        int ew, eh;
    } cases[] = {
        {1280, 720, 0.75f, 960, 540}, {1280, 720, 0.5f, 640, 360}, {800, 600, 1.0f, 800, 600},
        {800, 600, 1.5f, 800, 600},   {3, 2, 0.01f, 1, 1},          {0, 600, 0.5f, 0, 0},
        {800, -1, 0.5f, 0, 0},        {640, 480, std::nanf(""), 640, 480},
    };
    for (const Case& c : cases) {
        rw::PixelSize s = rw::viewSize(c.w, c.h, c.scale);
        EXPECT_EQ(s.w, c.ew) << c.w << "x" << c.h << " at " << c.scale;
        EXPECT_EQ(s.h, c.eh) << c.w << "x" << c.h << " at " << c.scale;
    }
}

TEST(RenderBudget, NothingIsDrawnWhereTheFogLeavesLessThanOneStepOfColour) {
    for (float density : {0.0022f, 0.003f, 0.0045f}) {
        float d = rw::fogCutoff(density, 4, 3000);
        EXPECT_NEAR(std::exp(-d * density) * 255, 0.5, 0.01) << density;
        EXPECT_GT(std::exp(-(d * 0.98f) * density) * 255, 0.5) << density;  // just short of it still shows
    }
    EXPECT_EQ(rw::fogCutoff(0, 4, 3000), 3000);       // no fog: the far plane
    EXPECT_EQ(rw::fogCutoff(1e-6f, 4, 3000), 3000);   // thin fog: clamped to it
    EXPECT_EQ(rw::fogCutoff(100, 4, 3000), 4);        // a wall of fog: the near limit
}

// Detail by distance: a round shape goes coarse at kCoarsePixels of radius on
// screen and not a pixel before; a speck goes when what the fog leaves of it
// is under kLeastPixels, and stays just above that.
TEST(RenderBudget, FarShapesGoCoarseAndFadedSpecksGoAtTheirLimitsAndNotBefore) {
    const float focal = rw::focalPixels(360, 60);
    EXPECT_NEAR(focal, 360 / (2 * std::tan(30 * 3.14159265f / 180)), 1e-3f);
    EXPECT_GT(rw::focalPixels(540, 60), focal);
    EXPECT_GT(rw::focalPixels(360, 40), focal);  // a narrower view magnifies
    struct Case {
        float pixels;  // the radius on screen
        bool coarse;
    } sizes[] = {{rw::kCoarsePixels * 0.999f, true}, {rw::kCoarsePixels * 1.001f, false}, {1, true}, {40, false}};
    for (const Case& c : sizes) {
        for (float distance : {20.0f, 800.0f}) {
            float radius = c.pixels * distance / focal;
            EXPECT_EQ(rw::drawCoarse(radius, distance, focal), c.coarse) << c.pixels << " px at " << distance << " m";
        }
    }
    struct Speck {
        float pixels, fog, distance;
        bool shows;
    } specks[] = {
        {rw::kLeastPixels * 1.001f, 0, 500, true},
        {rw::kLeastPixels * 0.999f, 0, 500, false},
        {1, 0.002f, 900, true},     // exp(-1.8) = 0.165 of one pixel is left
        {1, 0.002f, 1000, false},   // exp(-2) = 0.135 is not
        {50, 0.0016f, 2900, true},  // a big hill far off still shows
        {0.001f, 0.01f, 0, true},   // the camera inside it
    };
    for (const Speck& c : specks) {
        float radius = c.pixels * std::max(c.distance, 1.0f) / focal;
        EXPECT_EQ(rw::showsThroughFog(radius, c.distance, focal, c.fog), c.shows)
            << c.pixels << " px at " << c.distance << " m in fog " << c.fog;
    }
}

}  // namespace
