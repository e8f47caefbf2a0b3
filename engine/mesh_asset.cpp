/*
 * Turns OBJ text into indexed triangles and hands them out as shared, read-only meshes.
 * loadMeshAsset checks the name, then asks the cache for the mesh, giving it a loader that reads
 * the file and passes its text to parseObjMesh. Parsing takes two passes: the first gathers
 * vertices and raw faces line by line, the second resolves indices and cuts faces into triangles.
 * Errors travel as strings, where an empty one means success.
 */
#include "engine/mesh_asset.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/asset_cache.h"

namespace rw {

namespace {

// The whole word must be consumed, so "1.5x" fails. from_chars also accepts "inf" and "nan", hence
// the isfinite test.
bool readFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The pieces are views into the caller's text and are valid only as long as that text lives.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        // Trailing blanks leave an empty run here. Skipping it lets callers read the first
        // character of a word without a length test.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

}  // namespace

// On an error `out` may be left partly filled, so callers must discard it.
std::string parseObjMesh(std::string_view text, MeshData& out) {
    out.vertices.clear();
    out.indices.clear();
    std::vector<std::pair<std::vector<long>, size_t>> faces;  // raw indices, line
    size_t lineNo = 0, pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // Without this, the last number of a line ending in CR LF would keep the CR and be
        // refused.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto w = words(line);
        if (w.empty() || w[0][0] == '#') {
            if (end == text.size()) break;
            continue;
        }
        std::string where = "line " + std::to_string(lineNo) + ": ";
        if (w[0] == "v") {
            if (w.size() < 4) return where + "a vertex needs x y z";
            Vec3 v;
            if (!readFloat(w[1], v.x) || !readFloat(w[2], v.y) || !readFloat(w[3], v.z))
                return where + "not a finite number";
            out.vertices.push_back(v);
        } else if (w[0] == "f") {
            if (w.size() < 4) return where + "a face needs at least three vertices";
            std::vector<long> idx;
            for (size_t i = 1; i < w.size(); ++i) {
                // Only the part before the first slash counts: "7/2/3" gives 7, and a word with no
                // slash is taken whole.
                std::string_view first = w[i].substr(0, w[i].find('/'));
                long v = 0;
                auto [p, ec] = std::from_chars(first.data(), first.data() + first.size(), v);
                if (ec != std::errc() || p != first.data() + first.size() || v == 0)
                    return where + "bad vertex index '" + std::string(w[i]) + "'";
                idx.push_back(v);
            }
            // Held back until all vertices are known; the line number goes along so a later range
            // error can still name the face's line.
            faces.push_back({std::move(idx), lineNo});
        }
        // Other records (normals, texture coordinates, groups) are not needed.
        if (end == text.size()) break;
    }
    const long n = long(out.vertices.size());
    size_t degenerate = 0;
    for (auto& [idx, ln] : faces) {
        std::vector<uint32_t> resolved;
        for (long v : idx) {
            long r = v > 0 ? v - 1 : n + v;
            if (r < 0 || r >= n)
                return "line " + std::to_string(ln) + ": vertex index " + std::to_string(v) +
                       " out of range (" + std::to_string(n) + " vertices)";
            resolved.push_back(uint32_t(r));
        }
        // Corners 0 1 2 3 give triangles 0 1 2 and 0 2 3, all sharing the first corner.
        for (size_t k = 1; k + 1 < resolved.size(); ++k) {
            Vec3 a = out.vertices[resolved[0]], b = out.vertices[resolved[k]],
                 c = out.vertices[resolved[k + 1]];
            // Zero-area triangles give no usable contact normal: drop them.
            if (cross(b - a, c - a).length() < 1e-9f) {
                // The cross product's length is twice the area: a right angle with legs of 0.001
                // gives 1e-6 and stays, while a repeated corner gives 0.
                ++degenerate;
                continue;
            }
            out.indices.insert(out.indices.end(), {resolved[0], resolved[k], resolved[k + 1]});
        }
    }
    if (out.indices.empty())
        return degenerate ? "every triangle has zero area" : "no triangles";
    return {};
}

std::string loadMeshAsset(AssetCache& cache, const std::string& assetsDir, const std::string& name,
                          std::shared_ptr<const MeshData>& out) {
    std::string label = "mesh \"" + name + "\": ";
    if (name.empty()) return label + "no mesh named";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name.find("..") != std::string::npos)
        return label + "a mesh name must not contain a path";
    std::filesystem::path file = std::filesystem::path(assetsDir) / "meshes" / (name + ".obj");
    // Read once per cache; many track pieces share one mesh.
    std::string err;
    // The key holds the full path, so equal names under different asset directories stay separate.
    // A failing loader returns null and leaves its reason in `err`, which the last line joins to
    // the label.
    out = cache.get<MeshData>("mesh:" + file.string(), [&]() -> std::shared_ptr<const MeshData> {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            err = "cannot read " + file.string();
            return nullptr;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto mesh = std::make_shared<MeshData>();
        mesh->name = name;
        err = parseObjMesh(ss.str(), *mesh);
        if (!err.empty()) return nullptr;
        return mesh;
    });
    return out ? std::string() : label + err;
}

}  // namespace rw
