#pragma once
// Mesh assets for colliders: assets/meshes/NAME.obj, read as vertices
// ("v x y z") and polygon faces ("f a b c ...", fanned into triangles; the
// a/b/c and negative index forms are accepted). A mesh is checked when it
// is loaded: unreadable files, bad numbers, indices out of range and meshes
// with no triangle of non-zero area are refused with a message. Loaded
// meshes are shared by every collider that names them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace rw {

struct MeshData {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    size_t triangleCount() const { return indices.size() / 3; }
};

// Parses OBJ text; returns "" or what is wrong with it.
std::string parseObjMesh(std::string_view text, MeshData& out);
class AssetCache;

// Loads the mesh asset NAME under `assetsDir`, or reuses the one `cache`
// holds; returns "" or a message naming the mesh.
std::string loadMeshAsset(AssetCache& cache, const std::string& assetsDir, const std::string& name,
                          std::shared_ptr<const MeshData>& out);

}  // namespace rw
