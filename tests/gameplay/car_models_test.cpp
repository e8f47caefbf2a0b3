// The ten cars are drawn from the model meshes that tools/make_car_models.py
// writes: every part a car names is there and readable, the bodies differ
// from car to car, each car has glass and lights, and the faces of every
// part look outwards (the renderer culls the faces it sees from behind).

#include <gtest/gtest.h>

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

// The share of a part's triangles whose normal points away from its centre.
double outwardShare(const rw::MeshData& m) {
    rw::Vec3 c{};
    for (rw::Vec3 v : m.vertices) c += v;
    c = c / float(m.vertices.size());
    size_t out = 0, all = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        rw::Vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]], d = m.vertices[m.indices[t + 2]];
        rw::Vec3 n = rw::cross(b - a, d - a);
        if (n.length() < 1e-8f) continue;
        ++all;
        out += rw::dot(n, (a + b + d) / 3.0f - c) > 0;
    }
    return all ? double(out) / double(all) : 0;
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
            // Parts are boxes and lofts, each convex; the inner faces of a wing
            // or a bed look towards the body's centre, but most look away (a
            // part wound inside out scores under 0.4).
            EXPECT_GT(outwardShare(*mesh), 0.6);
            if (r->material.name.empty()) bodySizes.insert(mesh->vertices.size() * 1000 + mesh->triangleCount());
        }
        EXPECT_TRUE(materials.count("glass"));
        EXPECT_TRUE(materials.count("lamp"));
        EXPECT_TRUE(materials.count(""));  // the painted body
    }
    EXPECT_GE(bodySizes.size(), 6u);  // styles with their own extras (bed, cage, wing, scoop) differ in shape
}

}  // namespace
