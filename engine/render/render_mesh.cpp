/*
 * Builds triangle lists on the CPU: fixed unit shapes, and flat-shaded copies of mesh assets. The
 * builders append through vertex, tri and face, which share one rule: vertex returns the index
 * that tri expects, and corners must arrive already in outward winding, since nothing here
 * reorders them. trianglesWoundInward checks that rule afterwards on a finished mesh.
 */
#include "engine/render/render_mesh.h"

#include <cmath>
#include <initializer_list>

#include "engine/mesh_asset.h"

namespace rw {

namespace {
constexpr float kPi = 3.14159265358979f;
}

int dominantAxis(Vec3 n) {
    float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    // Ties go to y first, then to x over z. The ramp's slope, with normal (0, 0.71, -0.71),
    // therefore counts as facing along y and is textured like a floor.
    if (ay >= ax && ay >= az) return 1;
    return ax >= az ? 0 : 2;
}

uint32_t RenderMesh::vertex(Vec3 p, Vec3 n, Vec3 uvw) {
    verts.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {uvw.x, uvw.y, uvw.z}, float(dominantAxis(n))});
    return uint32_t(verts.size() - 1);
}

void RenderMesh::face(std::initializer_list<Vec3> corners, Vec3 n) {
    uint32_t first = uint32_t(verts.size());
    for (Vec3 c : corners) vertex(c, n, c);
    // A fan from the first corner, which is right for convex polygons: four corners give (0, 1, 2)
    // and (0, 2, 3). Corners are not shared between faces, so each face keeps its own normal and
    // hard edge.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) tri(first, first + i, first + i + 1);
}

RenderMesh unitBox() {
    RenderMesh m;
    const float h = 0.5f;
    m.face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    m.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    m.face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
    m.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    m.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    m.face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
    return m;
}

// Rows run from the +y pole to the -y pole, with slices + 1 vertices in each, the last repeating
// the first so that the index arithmetic needs no wrap-around. Both counts are divisors and must
// be at least 1. With 8 stacks and 12 slices it makes 9 * 13 = 117 vertices and 192 triangles.
RenderMesh unitSphere(int stacks, int slices) {
    RenderMesh m;
    for (int i = 0; i <= stacks; ++i) {
        float phi = kPi * float(i) / float(stacks);
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * kPi * float(j) / float(slices);
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertex(n * 0.5f, n, n * 0.5f);
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a = uint32_t(i * (slices + 1) + j), b = a + uint32_t(slices + 1);
            // In the first and last rows one triangle of each pair collapses to a sliver, since
            // two of its corners sit on the pole.
            m.tri(a, a + 1, b);
            m.tri(a + 1, b + 1, b);
        }
    return m;
}

RenderMesh unitCylinder(int slices) {
    RenderMesh m;
    for (int j = 0; j <= slices; ++j) {
        float t = 2 * kPi * float(j) / float(slices);
        Vec3 n{std::cos(t), 0, std::sin(t)};
        // The side wraps its texture around: u along the circumference.
        float u = float(j) / float(slices) * kPi;
        // The same u goes into x and z because the texture lookup picks one of the two by the
        // normal's axis, which changes around the side. It ends at pi, the circumference for a
        // diameter of 1, so the column at the seam has to be a separate vertex from the first.
        m.vertex({n.x * 0.5f, -0.5f, n.z * 0.5f}, n, {u, -0.5f, u});
        m.vertex({n.x * 0.5f, 0.5f, n.z * 0.5f}, n, {u, 0.5f, u});
    }
    for (int j = 0; j < slices; ++j) {
        uint32_t a = uint32_t(2 * j);
        m.tri(a, a + 1, a + 2);
        m.tri(a + 1, a + 3, a + 2);
    }
    for (float y : {-0.5f, 0.5f}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        // The caps repeat the rim's points, as their normals point along y while those of the side
        // point outwards.
        uint32_t centre = m.vertex({0, y, 0}, n, {0, y, 0});
        for (int j = 0; j <= slices; ++j) {
            float t = 2 * kPi * float(j) / float(slices);
            Vec3 p{std::cos(t) * 0.5f, y, std::sin(t) * 0.5f};
            m.vertex(p, n, p);
        }
        for (int j = 0; j < slices; ++j) {
            uint32_t a = centre + 1 + uint32_t(j), b = centre + 2 + uint32_t(j);
            // The rim runs the same way round on both caps, so the order is swapped on one of them
            // to keep both facing out.
            if (y > 0) m.tri(centre, b, a);
            else m.tri(centre, a, b);
        }
    }
    return m;
}

RenderMesh unitRamp() {
    RenderMesh m;
    const float h = 0.5f;
    m.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    m.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    m.face({{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}}, Vec3{0, 1, -1}.normalized());
    m.face({{h, -h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    m.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    return m;
}

RenderMesh unitSquare() {
    RenderMesh m;
    const float h = 0.5f;
    m.face({{-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}}, {0, 0, -1});
    return m;
}

RenderMesh meshFromData(const MeshData& data) {
    RenderMesh m;
    for (size_t t = 0; t + 2 < data.indices.size(); t += 3) {
        Vec3 a = data.vertices[data.indices[t]], b = data.vertices[data.indices[t + 1]],
             c = data.vertices[data.indices[t + 2]];
        Vec3 n = cross(b - a, c - a);
        // A triangle without area has no direction to normalize, so it is dropped. The rest get
        // three vertices of their own, which flat shading needs: 100 triangles make 300 vertices.
        if (n.length() <= 1e-12f) continue;
        n = n.normalized();
        uint32_t i = m.vertex(a, n, a);
        m.vertex(b, n, b);
        m.vertex(c, n, c);
        m.tri(i, i + 1, i + 2);
    }
    return m;
}

size_t trianglesWoundInward(const RenderMesh& m) {
    size_t bad = 0;
    auto at = [&](uint32_t i) { return Vec3{m.verts[i].p[0], m.verts[i].p[1], m.verts[i].p[2]}; };
    for (size_t t = 0; t + 2 < m.idx.size(); t += 3) {
        Vec3 a = at(m.idx[t]), b = at(m.idx[t + 1]), c = at(m.idx[t + 2]);
        const float* n0 = m.verts[m.idx[t]].n;
        const float* n1 = m.verts[m.idx[t + 1]].n;
        const float* n2 = m.verts[m.idx[t + 2]].n;
        // The sum of the three normals stands for the triangle, which lets smooth shapes pass
        // although no single vertex normal matches the flat face.
        Vec3 n{n0[0] + n1[0] + n2[0], n0[1] + n1[1] + n2[1], n0[2] + n1[2] + n2[2]};
        Vec3 f = cross(b - a, c - a);
        if (f.length() > 1e-6f && dot(f, n) <= 0) ++bad;  // skips the slivers at a pole
    }
    return bad;
}

}  // namespace rw
