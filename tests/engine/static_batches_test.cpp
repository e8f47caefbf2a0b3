// Still pieces merged into few meshes: when a piece counts as still, what
// breaks a merged mesh, what may share one, and that a merged mesh draws
// the same surface (place, winding, texture coordinate, colour) as its
// pieces did.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/render_mesh.h"
#include "engine/render/static_batches.h"
#include "engine/window_math.h"

namespace {

using rw::BatchPiece;
using rw::MergedMesh;
using rw::Quat;
using rw::StaticBatcher;
using rw::Vec3;

const rw::RenderMesh& box() {
    static const rw::RenderMesh m = rw::unitBox();
    return m;
}

int kOwners[64];

BatchPiece piece(int owner, Vec3 at, Vec3 size = {4, 1, 4}) {
    BatchPiece p;
    p.owner = &kOwners[owner];
    p.mesh = &box();
    p.model = rw::modelMatrix(at, Quat{}, size);
    p.normal = rw::normalMatrix(Quat{}, size);
    p.texScale = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
    p.color = {0.5f, 0.4f, 0.3f};
    p.centre = at;
    p.mirrored = size.x * size.y * size.z < 0;
    return p;
}

struct Frame {
    std::vector<bool> covered;
    std::vector<MergedMesh> built;
    std::vector<int> freed;
};

Frame run(StaticBatcher& b, const std::vector<BatchPiece>& pieces) {
    Frame f;
    b.begin();
    for (const BatchPiece& p : pieces) b.offer(p);
    b.settle(f.covered, f.built, f.freed);
    return f;
}

StaticBatcher::Tuning quick() {
    StaticBatcher::Tuning t;
    t.settleFrames = 3;
    t.buildEvery = 1;
    t.minPieces = 2;
    t.patchMetres = 100;
    return t;
}

TEST(StaticBatches, PiecesMergeOnceStillAndAChangedOrMissingPieceBreaksTheirMesh) {
    struct Case {
        const char* what;
        int changeAt;  // which piece changes after merging (-1 none)
        bool drop;     // it is no longer drawn, rather than moved
        bool recolour; // its colour changes, it stays put
    };
    const Case cases[] = {
        {"all still", -1, false, false},
        {"one moves", 1, false, false},
        {"one goes", 2, true, false},
        {"one changes colour", 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaticBatcher b(quick());
        std::vector<BatchPiece> ps = {piece(0, {0, 0, 0}), piece(1, {5, 0, 0}), piece(2, {10, 0, 0})};
        // Not before they have been still for settleFrames (3): frames 1..3 count 0, 1, 2.
        for (int i = 0; i < 3; ++i) {
            Frame f = run(b, ps);
            EXPECT_TRUE(f.built.empty()) << "frame " << i;
            EXPECT_EQ(f.covered, std::vector<bool>(3, false));
        }
        Frame merged = run(b, ps);
        ASSERT_EQ(merged.built.size(), 1u);
        EXPECT_EQ(merged.covered, std::vector<bool>(3, true));
        EXPECT_EQ(merged.built[0].mesh.triangleCount(), 3 * box().triangleCount());
        const int id = merged.built[0].id;
        EXPECT_EQ(b.live(), std::vector<int>{id});
        if (c.changeAt < 0) {
            Frame f = run(b, ps);
            EXPECT_TRUE(f.freed.empty());
            EXPECT_EQ(f.covered, std::vector<bool>(3, true));
            continue;
        }
        if (c.drop) ps.erase(ps.begin() + c.changeAt);
        else if (c.recolour) ps[size_t(c.changeAt)].color = {0.1f, 0.9f, 0.1f};
        else ps[size_t(c.changeAt)] = piece(c.changeAt, {5, 0.5f, 0});
        Frame f = run(b, ps);
        EXPECT_EQ(f.freed, std::vector<int>{id});
        // The still rest is merged anew; what changed is drawn on its own until still again.
        std::vector<bool> expect(ps.size(), true);
        if (!c.drop) expect[size_t(c.changeAt)] = false;
        EXPECT_EQ(f.covered, expect);
        ASSERT_EQ(b.live().size(), 1u);
        EXPECT_NE(b.live()[0], id);
        EXPECT_EQ(f.built.at(0).mesh.triangleCount(), 2 * box().triangleCount());
    }
}

TEST(StaticBatches, OnlyPiecesOfOneLookOnOnePatchShareAMesh) {
    struct Case {
        const char* what;
        void (*change)(BatchPiece&);
        size_t meshes;  // for two pieces, the second changed
    };
    const Case cases[] = {
        {"same look, colours differ (in the vertices)", [](BatchPiece& p) { p.color = {0.9f, 0.1f, 0.2f}; }, 1},
        {"another material", [](BatchPiece& p) { p.material = 3; }, 0},
        {"another depth layer", [](BatchPiece& p) { p.layer = 5; }, 0},
        {"unlit", [](BatchPiece& p) { p.lit = false; }, 0},
        {"casts no shadow", [](BatchPiece& p) { p.casts = false; }, 0},
        {"the next patch (just past its edge)", [](BatchPiece& p) { p.centre = {100.01f, 0, 0}; }, 0},
        {"the same patch (just inside its edge)", [](BatchPiece& p) { p.centre = {99.99f, 0, 0}; }, 1},
        {"a colour brighter than white", [](BatchPiece& p) { p.color = {1.2f, 0.5f, 0.5f}; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StaticBatcher b(quick());
        std::vector<BatchPiece> ps = {piece(0, {1, 0, 0}), piece(1, {5, 0, 0})};
        c.change(ps[1]);
        Frame f;
        for (int i = 0; i < 5; ++i) f = run(b, ps);
        // Pieces that would be alone in their mesh stay on their own.
        EXPECT_EQ(b.live().size(), c.meshes);
        EXPECT_EQ(f.covered, std::vector<bool>(2, c.meshes == 1));
    }
}

TEST(StaticBatches, AMergedMeshDrawsWhereAndAsItsPiecesDid) {
    // A mirrored, rotated, stretched box with scrolled texture, merged with a plain one.
    BatchPiece a = piece(0, {3, 1, -2}, {-2, 0.5f, 6});
    a.model = rw::modelMatrix({3, 1, -2}, Quat::euler({0, 30, 0}), {-2, 0.5f, 6});
    a.normal = rw::normalMatrix(Quat::euler({0, 30, 0}), {-2, 0.5f, 6});
    a.texOffset = {0.25f, 0.5f, 2};
    a.color = {1, 0, 0.5f};
    BatchPiece b = piece(1, {0, 0, 0});
    MergedMesh m = rw::mergePieces({&a, &b});
    ASSERT_EQ(m.mesh.verts.size(), 2 * box().verts.size());
    EXPECT_EQ(rw::trianglesWoundInward(m.mesh), 0u) << "a mirrored piece's winding is turned back";
    EXPECT_EQ(m.color, (Vec3{1, 1, 1}));
    for (size_t i = 0; i < box().verts.size(); ++i) {
        const rw::RenderVertex& u = box().verts[i];
        const rw::RenderVertex& w = m.mesh.verts[i];
        Vec3 world = a.model.transformPoint({u.p[0], u.p[1], u.p[2]});
        EXPECT_NEAR(w.p[0], world.x, 1e-4f);
        EXPECT_NEAR(w.p[1], world.y, 1e-4f);
        EXPECT_NEAR(w.p[2], world.z, 1e-4f);
        // The shader's texture coordinate: the face's axis picks two of uvw * extents.
        Vec3 s{u.uvw[0] * 2, u.uvw[1] * 0.5f, u.uvw[2] * 6};
        float tu = u.axis < 0.5f ? s.z : s.x, tv = u.axis < 0.5f ? s.y : (u.axis < 1.5f ? s.z : s.y);
        EXPECT_NEAR(w.uvw[0], tu / 2 + 0.25f, 1e-5f);
        EXPECT_NEAR(w.uvw[1], tv / 2 + 0.5f, 1e-5f);
        EXPECT_EQ(w.axis, rw::kMergedAxis);
        EXPECT_EQ(rw::unpackColor(w.uvw[2]), (Vec3{1, 0, 128.0f / 255.0f}));
        Vec3 n{w.n[0], w.n[1], w.n[2]};
        EXPECT_NEAR(n.length(), 1, 1e-4f);
    }
    EXPECT_LE((m.centre - Vec3{1.5f, 0.5f, -1}).length(), 4.0f);
    for (const rw::RenderVertex& v : m.mesh.verts)
        EXPECT_LE((Vec3{v.p[0], v.p[1], v.p[2]} - m.centre).length(), m.radius + 1e-4f);
}

// A patch with round pieces also comes coarse: the same pieces in the same
// places, the round ones in their fewer triangles, the rest as they were;
// its coarse size is the largest round piece's radius. No round piece, no coarse mesh.
TEST(StaticBatches, APatchWithRoundPiecesComesCoarseTooWithTheSamePiecesInFewerTriangles) {
    static const rw::RenderMesh fine = rw::unitSphere(12, 18), coarse = rw::unitSphere(6, 10);
    BatchPiece ball = piece(0, {10, 2, 0}, {3, 3, 3});
    ball.mesh = &fine;
    ball.coarse = &coarse;
    BatchPiece big = ball;
    big.owner = &kOwners[1];
    big.centre = {-20, 4, 0};
    big.model = rw::modelMatrix(big.centre, Quat{}, {8, 8, 8});
    BatchPiece slab = piece(2, {0, 0, 0});
    MergedMesh m = rw::mergePieces({&ball, &slab, &big});
    ASSERT_EQ(m.mesh.idx.size(), 2 * fine.idx.size() + box().idx.size());
    ASSERT_EQ(m.coarse.idx.size(), 2 * coarse.idx.size() + box().idx.size());
    EXPECT_NEAR(m.coarseSize, 4, 1e-3f) << "the larger ball's radius";
    EXPECT_EQ(rw::trianglesWoundInward(m.coarse), 0u);
    // The slab, between the balls, is the same in both.
    const size_t slabAt = coarse.verts.size(), slabFineAt = fine.verts.size();
    for (size_t i = 0; i < box().verts.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(m.coarse.verts[slabAt + i].p[k], m.mesh.verts[slabFineAt + i].p[k]);
            EXPECT_EQ(m.coarse.verts[slabAt + i].uvw[k], m.mesh.verts[slabFineAt + i].uvw[k]);
        }
    for (const rw::RenderVertex& v : m.coarse.verts)
        EXPECT_LE((Vec3{v.p[0], v.p[1], v.p[2]} - m.centre).length(), m.radius + 1e-3f) << "inside the fine bounds";
    MergedMesh boxes = rw::mergePieces({&slab, &slab});
    EXPECT_TRUE(boxes.coarse.idx.empty());
    EXPECT_EQ(boxes.coarseSize, 0);
}

TEST(StaticBatches, ColoursPackIntoEightBitsAChannelWithinZeroToOne) {
    struct Case {
        Vec3 c;
        bool fits;
    };
    const Case cases[] = {{{0, 0, 0}, true},           {{1, 1, 1}, true},         {{0.2f, 0.6f, 1}, true},
                          {{1.0001f, 0.5f, 0.5f}, false}, {{0.5f, -0.0001f, 0.5f}, false}};
    for (const Case& c : cases) {
        float packed = -1;
        EXPECT_EQ(rw::packColor(c.c, packed), c.fits);
        Vec3 back = rw::unpackColor(packed);
        for (float d : {back.x - std::clamp(c.c.x, 0.0f, 1.0f), back.y - std::clamp(c.c.y, 0.0f, 1.0f),
                        back.z - std::clamp(c.c.z, 0.0f, 1.0f)})
            EXPECT_LE(std::fabs(d), 0.5f / 255.0f + 1e-6f);
    }
}

}  // namespace
