#pragma once
// Triangle meshes as the renderer uploads them, built on the CPU so their
// shape and winding can be checked without a display.
//
// Winding: seen from outside, a triangle's corners a, b, c run so that
// cross(b - a, c - a) points out of the surface. In our left-handed space
// that is clockwise on screen, so the renderer culls with front faces
// clockwise.
//
// Each vertex carries the point it textures from (`uvw`, in the unit
// shape's space, scaled by the drawn extents in the shader) and the axis
// (0 x, 1 y, 2 z) that its face looks along, so that a texture lies flat on
// every face of a stretched box at one size in metres.

#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace rw {

struct MeshData;

struct RenderVertex {
    float p[3];
    float n[3];
    float uvw[3];
    float axis;
};

struct RenderMesh {
    std::vector<RenderVertex> verts;
    std::vector<uint32_t> idx;

    uint32_t vertex(Vec3 p, Vec3 n, Vec3 uvw);
    void tri(uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); }
    // A flat polygon of 3 or 4 corners in order around its edge, wound as above.
    void face(std::initializer_list<Vec3> corners, Vec3 n);
    size_t triangleCount() const { return idx.size() / 3; }
};

// The axis a normal mostly looks along: 0 x, 1 y, 2 z.
int dominantAxis(Vec3 n);

// Unit shapes in the box [-0.5, 0.5]^3.
RenderMesh unitBox();
RenderMesh unitSphere(int stacks, int slices);
RenderMesh unitCylinder(int slices);  // along y
// A wedge that rises along +z: flat bottom, high end at z = +0.5.
RenderMesh unitRamp();
// A unit square in the x-y plane facing -z, towards a camera whose rotation it shares.
RenderMesh unitSquare();
// A mesh asset, flat shaded: one normal per triangle from its winding.
RenderMesh meshFromData(const MeshData& data);

// How many triangles of `m` are wound against their vertex normals (0 for
// a well-made mesh).
size_t trianglesWoundInward(const RenderMesh& m);

}  // namespace rw
