// The ten cars are drawn from the model meshes that tools/make_car_models.py
// writes: every part a car names is there and readable, the bodies differ
// from car to car, each car has glass and lights, and the faces of every
// part look outwards (the renderer culls the faces it sees from behind).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/engine.h"
#include "engine/mesh_asset.h"
#include "engine/render/render_mesh.h"
#include "engine/visual/renderable.h"
#include "tests/gameplay/gameplay_test_support.h"

namespace {

void collectMeshes(rw::SceneObject& o, std::vector<const rw::Renderable*>& out) {
    for (auto& c : o.components())
        if (auto* r = dynamic_cast<const rw::Renderable*>(c.get()); r && r->shape == "mesh") out.push_back(r);
    for (rw::SceneObject* child : o.children()) collectMeshes(*child, out);
}

// The smallest share, over the separate pieces of a part (a body and its
// wing, each stripe of a livery), of a piece's triangles whose normal
// points away from that piece's centre. Each piece is a box, a loft or a
// disc, convex or nearly, so a well-wound piece scores near 1 and one wound
// inside out near 0.
double outwardShare(const rw::MeshData& m) {
    std::vector<size_t> root(m.vertices.size());
    for (size_t i = 0; i < root.size(); ++i) root[i] = i;
    auto find = [&](size_t i) {
        while (root[i] != i) i = root[i] = root[root[i]];
        return i;
    };
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        size_t a = find(m.indices[t]);
        root[find(m.indices[t + 1])] = a;
        root[find(m.indices[t + 2])] = a;
    }
    std::map<size_t, std::pair<rw::Vec3, int>> centre;  // by piece: sum of its vertices, their count
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        auto& c = centre[find(i)];
        c.first += m.vertices[i];
        ++c.second;
    }
    std::map<size_t, std::pair<size_t, size_t>> counts;  // by piece: outward, all
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        rw::Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], d = m.vertices[m.indices[t + 2]];
        rw::Vec3 n = rw::cross(b - a, d - a);
        if (n.length() < 1e-8f) continue;
        const auto& [sum, k] = centre[find(m.indices[t])];
        auto& [out, all] = counts[find(m.indices[t])];
        ++all;
        out += rw::dot(n, (a + b + d) / 3.0f - sum / float(k)) > 0;
    }
    double least = counts.empty() ? 0 : 1;
    for (const auto& [piece, c] : counts) least = std::min(least, double(c.first) / double(c.second));
    return least;
}

TEST(CarModels, EachCarIsItsOwnModelWithGlassAndLightsFacingOut) {
    GameHarness h;
    h.load("GamePlay");
    std::set<size_t> bodySizes;
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("car " + std::to_string(k));
        rw::SceneObject* car = h.path("/Car" + std::to_string(k));
        ASSERT_NE(car, nullptr);
        std::vector<const rw::Renderable*> parts;
        collectMeshes(*car, parts);
        std::set<std::string> materials;
        for (const rw::Renderable* r : parts) {
            SCOPED_TRACE(r->mesh);
            std::shared_ptr<const rw::MeshData> mesh;
            ASSERT_EQ(rw::loadMeshAsset(h.engine().assets(), RW_ASSETS_DIR, r->mesh, mesh), "");
            materials.insert(r->material.name);
            // Every piece of every part faces out (one wound inside out scores under 0.2).
            EXPECT_GT(outwardShare(*mesh), 0.8);
            if (r->material.name.empty()) bodySizes.insert(mesh->vertices.size() * 1000 + mesh->triangleCount());
        }
        EXPECT_TRUE(materials.count("glass"));
        EXPECT_TRUE(materials.count("lamp"));
        EXPECT_TRUE(materials.count(""));  // the painted body
    }
    EXPECT_GE(bodySizes.size(), 6u);  // styles with their own extras (bed, cage, wing, scoop) differ in shape
}

}  // namespace
