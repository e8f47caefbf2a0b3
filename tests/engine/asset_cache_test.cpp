// What engines make once: a cache is shared only by the engines handed it,
// and a failure is not kept.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/asset_cache.h"
#include "engine/audio/sound_mixer.h"
#include "engine/class_info.h"
#include "engine/engine.h"
#include "engine/mesh_asset.h"
#include "engine/setup/engine_parts.h"

namespace {

// Loads through the cache of the engine passed in and hands back the shared pointer itself, so
// comparing two results tells whether both calls met the same cached object. The pointer starts
// null, and the tests take a null result as a failure whose reason is in err.
std::shared_ptr<const rw::MeshData> mesh(rw::Engine& e, const std::string& name, std::string* err = nullptr) {
    std::shared_ptr<const rw::MeshData> out;
    std::string why = rw::loadMeshAsset(e.assets(), RW_ASSETS_DIR, name, out);
    if (err) *err = why;
    return out;
}

TEST(AssetCache, EnginesShareMeshesAndClipsOnlyThroughTheCacheTheyAreHanded) {
    rw::ClassRegistry classes;
    rw::registerEngineParts(classes);
    rw::EngineOptions shared;
    shared.inMemoryStore = true;
    shared.assets = std::make_shared<rw::AssetCache>();
    rw::Engine a(shared, classes), b(shared, classes);
    rw::EngineOptions own;
    own.inMemoryStore = true;
    rw::Engine c(own, classes);

    const auto fromA = mesh(a, "car_buggy_body");
    ASSERT_TRUE(fromA);
    EXPECT_EQ(mesh(b, "car_buggy_body"), fromA);
    EXPECT_EQ(mesh(a, "car_buggy_body"), fromA);
    const auto fromC = mesh(c, "car_buggy_body");
    ASSERT_TRUE(fromC);
    // Engine c was handed no cache, so it must hold a different object; the equal indices show
    // that it is the same mesh, loaded a second time.
    EXPECT_NE(fromC, fromA);
    EXPECT_EQ(fromC->indices, fromA->indices);

    // The mixers the engines made keep their clips in the engines' caches.
    int made = 0;
    // The count is captured by reference and shared by all three calls: a makes the clip (1), b
    // finds it (still 1), c makes its own (2).
    auto make = [&] {
        ++made;
        return std::make_shared<const std::vector<float>>(8, 0.5f);
    };
    a.audio().madeClips().get<std::vector<float>>("clip:test", make);
    b.audio().madeClips().get<std::vector<float>>("clip:test", make);
    EXPECT_EQ(made, 1);
    c.audio().madeClips().get<std::vector<float>>("clip:test", make);
    EXPECT_EQ(made, 2);
}

TEST(AssetCache, AFailureIsRefusedEachTimeAndNotKept) {
    rw::ClassRegistry classes;
    rw::EngineOptions o;
    o.inMemoryStore = true;
    rw::Engine e(o, classes);
    // Taken after the engine is built, so anything its construction cached is not counted.
    const size_t before = e.assets().size();
    // The second round must give the full read error again, not an empty result remembered from
    // the first.
    for (int i = 0; i < 2; ++i) {
        std::string err;
        EXPECT_FALSE(mesh(e, "no_such_mesh", &err));
        EXPECT_NE(err.find("mesh \"no_such_mesh\": cannot read"), std::string::npos) << err;
    }
    EXPECT_EQ(e.assets().size(), before);
}

}  // namespace
