#pragma once
// The still part of a scene merged into few meshes. A level is hundreds of
// pieces that never move (the road, its kerbs, rocks, posts); drawn one by
// one each costs a draw call, its state and its vertex setup. Pieces that
// have looked the same for a while are merged, per patch of ground and per
// look (material, depth layer, lighting, shadow), into one mesh in world
// space, their texture coordinates and colours baked in. A piece that
// moves, changes or disappears breaks its merged mesh: the still rest is
// merged anew at the next build, the changed piece drawn on its own until
// it has been still for a while again.
//
// This part knows nothing of GL: it tracks pieces frame by frame, says
// which are covered by a merged mesh, and hands out meshes to build and to
// free; the renderer uploads and draws them.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/math.h"
#include "engine/render/render_mesh.h"
#include "engine/window_math.h"

namespace rw {

// One drawn piece as the batcher sees it.
struct BatchPiece {
    const void* owner = nullptr;  // what draws it (with `part`, stable from frame to frame)
    int part = 0;
    const RenderMesh* mesh = nullptr;  // in the unit shape's space
    const RenderMesh* coarse = nullptr;  // the same shape in fewer triangles, for far away (none: `mesh` there too)
    Mat4 model;
    Mat3 normal;
    Vec3 texScale{1, 1, 1};
    Vec3 texOffset{0, 0, 4};  // x, y scroll in tiles; z metres per tile
    Vec3 color;
    Vec3 centre;
    int material = 0, layer = 0;
    bool lit = true, casts = true, mirrored = false;
};

// A merged mesh: vertices in world space, wound clockwise, each with
// axis 3: `uvw` x, y hold its final texture coordinate and z its piece's
// colour, 8 bits a channel (packColor), so pieces of one look but
// different colours share a mesh. `color` is then white.
struct MergedMesh {
    int id = 0;
    RenderMesh mesh;
    // The same pieces with their coarse shapes, to draw where the largest
    // of those (`coarseSize`, its bounding radius) is small on screen;
    // empty when no piece has one.
    RenderMesh coarse;
    float coarseSize = 0;
    Vec3 centre;
    float radius = 0;
    Vec3 color;
    int material = 0, layer = 0;
    bool lit = true, casts = true;
};

class StaticBatcher {
public:
    struct Tuning {
        int settleFrames = 30;    // unchanged this long before a piece is merged
        int buildEvery = 15;      // frames between looks for pieces to merge
        int minPieces = 2;        // a mesh of one piece saves nothing
        float patchMetres = 400;  // the ground patch a merged mesh covers
        int forgetFrames = 120;   // a piece not seen this long is forgotten
    };
    StaticBatcher() = default;
    explicit StaticBatcher(Tuning t) : tuning_(t) {}

    // Each frame: every piece that may be merged, in any order; `covered`
    // is filled (after settle()) with whether each piece is drawn by a
    // merged mesh.
    void begin();
    void offer(const BatchPiece& p);
    // Ends the frame's offers: breaks merged meshes whose pieces changed or
    // went, merges settled pieces when due. `covered[i]` answers for the
    // i-th offered piece; `built` are the new meshes to upload, `freed`
    // the ids of meshes to drop. The meshes to draw are live().
    void settle(std::vector<bool>& covered, std::vector<MergedMesh>& built, std::vector<int>& freed);
    std::vector<int> live() const;
    const MergedMesh* find(int id) const;

private:
    struct Key {
        const void* owner;
        int part;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            return std::hash<const void*>()(k.owner) * 31u + std::hash<int>()(k.part);
        }
    };
    struct Track {
        uint64_t look = 0;
        int stable = 0;
        int batch = -1;
        uint64_t seen = 0;
    };
    struct Batch {
        MergedMesh merged;
        std::vector<Key> members;
    };
    Tuning tuning_;
    uint64_t frame_ = 0;
    int nextId_ = 1;
    std::unordered_map<Key, Track, KeyHash> tracks_;
    std::unordered_map<int, Batch> batches_;
    std::vector<BatchPiece> offered_;
};

// A colour in [0, 1] as 8 bits a channel in a float (exact: 24 bits);
// false when it lies outside that range (such pieces keep their own mesh).
bool packColor(Vec3 c, float& packed);
Vec3 unpackColor(float packed);
constexpr float kMergedAxis = 3;

// The fingerprint of how a piece looks: equal while it stays put and unchanged.
uint64_t pieceLook(const BatchPiece& p);

// Pieces merged into one mesh in world space (exposed for tests).
MergedMesh mergePieces(const std::vector<const BatchPiece*>& pieces);

}  // namespace rw
