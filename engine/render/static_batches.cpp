/*
 * Joins pieces that have stopped changing into larger world-space meshes, so that they can be
 * drawn together. Each frame runs begin(), then offer() per piece, then settle(), which tracks how
 * long each piece has looked the same, breaks up merged meshes whose pieces changed or went
 * missing, and builds new ones from settled pieces. tracks_ and batches_ refer to each other by
 * key and id, and settle() keeps the two in step. The geometry is handed out once through `built`;
 * afterwards only the description of a merged mesh is kept.
 */
#include "engine/render/static_batches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

namespace rw {

namespace {

// Hashes byte by byte, FNV-1a style, so equal values must have equal bytes: a type with padding
// must not be passed through mixValue.
uint64_t mix(uint64_t h, const void* data, size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

template <class T>
uint64_t mixValue(uint64_t h, const T& v) {
    return mix(h, &v, sizeof v);
}

// The matrix is stored by columns, so x is gathered from entries 0, 3 and 6.
Vec3 mat3Apply(const Mat3& m, Vec3 v) {
    return {m.m[0] * v.x + m.m[3] * v.y + m.m[6] * v.z, m.m[1] * v.x + m.m[4] * v.y + m.m[7] * v.z,
            m.m[2] * v.x + m.m[5] * v.y + m.m[8] * v.z};
}

// What a merged mesh is made of: the same look on the same patch of ground.
using GroupKey = std::tuple<int, int, int, int, uint32_t, uint32_t, uint32_t, bool, bool>;

// Comparing bit patterns gives a strict order even for NaN, which would upset the ordering of a
// map keyed on floats.
uint32_t bits(float f) {
    uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

}  // namespace

bool packColor(Vec3 c, float& packed) {
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    // A float holds whole numbers exactly up to 2^24, so all 24 bits survive. (1, 0.5, 0) becomes
    // bytes 255, 128 and 0, packed as 16744448. Out of range colours are clamped here and reported
    // by the false result.
    packed = float(byte(c.x) * 65536u + byte(c.y) * 256u + byte(c.z));
    auto in = [](float v) { return v >= 0 && v <= 1; };
    return in(c.x) && in(c.y) && in(c.z);
}

Vec3 unpackColor(float packed) {
    uint32_t v = uint32_t(std::max(0.0f, packed));
    return {float((v >> 16) & 255u) / 255.0f, float((v >> 8) & 255u) / 255.0f, float(v & 255u) / 255.0f};
}

uint64_t pieceLook(const BatchPiece& p) {
    uint64_t h = 1469598103934665603ull;
    // The mesh goes in as its pointer, not its contents. The piece's centre and coarse mesh are
    // left out, so a change in those alone does not unsettle it.
    h = mixValue(h, p.mesh);
    h = mix(h, p.model.m, sizeof p.model.m);
    h = mix(h, p.normal.m, sizeof p.normal.m);
    // Copied into plain arrays so that just the three floats are hashed.
    for (Vec3 v : {p.texScale, p.texOffset, p.color}) h = mixValue(h, std::array<float, 3>{v.x, v.y, v.z});
    h = mixValue(h, std::array<int, 2>{p.material, p.layer});
    h = mixValue(h, std::array<bool, 3>{p.lit, p.casts, p.mirrored});
    return h;
}

namespace {

// One piece's mesh in world space appended to `out`: its texture
// coordinate as the shader makes it, its colour packed (or white).
void appendPiece(RenderMesh& out, const RenderMesh& m, const BatchPiece& p, bool perVertex) {
    float packed = 0;
    packColor(p.color, packed);
    // Taken before any vertex is added, to shift this piece's indices past those already in `out`.
    const uint32_t base = uint32_t(out.verts.size());
    for (const RenderVertex& v : m.verts) {
        RenderVertex w;
        Vec3 pos = p.model.transformPoint({v.p[0], v.p[1], v.p[2]});
        Vec3 n = mat3Apply(p.normal, {v.n[0], v.n[1], v.n[2]});
        float len = n.length();
        if (len > 1e-8f) n = n * (1.0f / len);
        // The texture coordinate as the shader makes it from the unit
        // shape's point, the drawn extents and the face's axis.
        Vec3 s{v.uvw[0] * p.texScale.x, v.uvw[1] * p.texScale.y, v.uvw[2] * p.texScale.z};
        // Faces along x take (z, y), faces along y take (x, z) and faces along z take (x, y).
        float u = v.axis < 0.5f ? s.z : s.x;
        float t = v.axis < 0.5f ? s.y : (v.axis < 1.5f ? s.z : s.y);
        // A tile size of 0 means unset and is read as 1, which also avoids the division by zero
        // below.
        float tile = p.texOffset.z != 0 ? p.texOffset.z : 1;
        w.p[0] = pos.x, w.p[1] = pos.y, w.p[2] = pos.z;
        w.n[0] = n.x, w.n[1] = n.y, w.n[2] = n.z;
        w.uvw[0] = u / tile + p.texOffset.x;
        w.uvw[1] = t / tile + p.texOffset.y;
        w.uvw[2] = perVertex ? packed : float(0xffffff);  // white: the draw's colour tints it
        w.axis = kMergedAxis;
        out.verts.push_back(w);
    }
    // A mirrored piece turns its winding over; merged, every triangle is clockwise.
    for (size_t i = 0; i + 2 < m.idx.size(); i += 3) {
        uint32_t a = base + m.idx[i], b = base + m.idx[i + 1], c = base + m.idx[i + 2];
        if (p.mirrored) std::swap(b, c);
        out.tri(a, b, c);
    }
}

}  // namespace

// The first piece's material, layer and flags are used for the whole mesh, and its colour decides
// whether colours go into the vertices. The pieces must therefore agree on these, which the
// grouping in settle() arranges.
MergedMesh mergePieces(const std::vector<const BatchPiece*>& pieces) {
    MergedMesh out;
    if (pieces.empty()) return out;
    const BatchPiece& first = *pieces.front();
    float packedFirst = 0;
    const bool perVertex = packColor(first.color, packedFirst);
    out.color = perVertex ? Vec3{1, 1, 1} : first.color;
    out.material = first.material;
    out.layer = first.layer;
    out.lit = first.lit;
    out.casts = first.casts;
    bool anyCoarse = false;
    for (const BatchPiece* p : pieces) {
        const size_t from = out.mesh.verts.size();
        appendPiece(out.mesh, *p->mesh, *p, perVertex);
        if (!p->coarse) continue;
        anyCoarse = true;
        for (size_t i = from; i < out.mesh.verts.size(); ++i) {
            const RenderVertex& v = out.mesh.verts[i];
            // The largest reach of a vertex from its own piece's centre, not from the merged
            // centre, over the pieces that have a coarse mesh.
            out.coarseSize = std::max(out.coarseSize, (Vec3{v.p[0], v.p[1], v.p[2]} - p->centre).length());
        }
    }
    // Once one piece has a coarse mesh, the coarse version must hold them all, so pieces without
    // one go in at full detail.
    if (anyCoarse)
        for (const BatchPiece* p : pieces) appendPiece(out.coarse, p->coarse ? *p->coarse : *p->mesh, *p, perVertex);
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (const RenderVertex& v : out.mesh.verts) {
        lo = {std::min(lo.x, v.p[0]), std::min(lo.y, v.p[1]), std::min(lo.z, v.p[2])};
        hi = {std::max(hi.x, v.p[0]), std::max(hi.y, v.p[1]), std::max(hi.z, v.p[2])};
    }
    // The centre of the bounding box, with the radius then measured to the vertices themselves,
    // which is never looser than half the box's diagonal. Without vertices both come out as zero.
    out.centre = (lo + hi) * 0.5f;
    for (const RenderVertex& v : out.mesh.verts)
        out.radius = std::max(out.radius, (Vec3{v.p[0], v.p[1], v.p[2]} - out.centre).length());
    return out;
}

void StaticBatcher::begin() {
    ++frame_;
    offered_.clear();
}

void StaticBatcher::offer(const BatchPiece& p) { offered_.push_back(p); }

void StaticBatcher::settle(std::vector<bool>& covered, std::vector<MergedMesh>& built, std::vector<int>& freed) {
    built.clear();
    freed.clear();
    covered.assign(offered_.size(), false);
    // These pointers must survive later insertions into tracks_, so that container has to keep its
    // elements in place. The pruning at the end comes after their last use.
    std::vector<Track*> trackOf(offered_.size(), nullptr);
    std::vector<int> broken;
    for (size_t i = 0; i < offered_.size(); ++i) {
        const BatchPiece& p = offered_[i];
        Track& t = tracks_[{p.owner, p.part}];
        uint64_t look = pieceLook(p);
        // With two offers the stored look swaps between the hash and its complement, so neither
        // offer finds a match and the count returns to 0.
        if (t.seen == frame_) look = ~look;  // offered twice in one frame: never settles
        if (look == t.look) {
            // Counts repeats after the first sighting: with settleFrames at 3, a piece is ready on
            // its fourth frame.
            ++t.stable;
        } else {
            t.look = look;
            t.stable = 0;
            if (t.batch >= 0) broken.push_back(t.batch);
        }
        t.seen = frame_;
        trackOf[i] = &t;
    }
    // A merged mesh breaks when one of its pieces changed or was not drawn.
    for (auto& [id, b] : batches_)
        for (const Key& k : b.members) {
            auto it = tracks_.find(k);
            if (it == tracks_.end() || it->second.seen != frame_ || it->second.batch != id) {
                broken.push_back(id);
                break;
            }
        }
    std::sort(broken.begin(), broken.end());
    // Several changed pieces may name the same mesh, and its id must reach `freed` once.
    broken.erase(std::unique(broken.begin(), broken.end()), broken.end());
    for (int id : broken) {
        auto it = batches_.find(id);
        if (it == batches_.end()) continue;
        // The members are released but keep their stable counts, so the unchanged ones can be
        // merged again in this very call if it is a building frame.
        for (const Key& k : it->second.members)
            if (auto t = tracks_.find(k); t != tracks_.end() && t->second.batch == id) t->second.batch = -1;
        batches_.erase(it);
        freed.push_back(id);
    }
    // Settled pieces not yet merged, grouped by patch and look.
    if (frame_ % uint64_t(std::max(1, tuning_.buildEvery)) == 0) {
        std::map<GroupKey, std::vector<size_t>> groups;
        for (size_t i = 0; i < offered_.size(); ++i) {
            const Track& t = *trackOf[i];
            if (t.batch >= 0 || t.stable < tuning_.settleFrames) continue;
            const BatchPiece& p = offered_[i];
            // floor keeps the patches equal in size across zero: with patches of 32 metres, x = -5
            // falls in patch -1 and x = 5 in patch 0, where truncation would put both in 0.
            int px = int(std::floor(p.centre.x / tuning_.patchMetres));
            int pz = int(std::floor(p.centre.z / tuning_.patchMetres));
            // Colours in [0, 1] go into the vertices; others keep a mesh of their own colour.
            float packed = 0;
            // One shared key for colours in range lets pieces of different colours merge.
            Vec3 c = packColor(p.color, packed) ? Vec3{-1, -1, -1} : p.color;
            groups[{px, pz, p.material, p.layer, bits(c.x), bits(c.y), bits(c.z), p.lit, p.casts}]
                .push_back(i);
        }
        for (auto& [key, members] : groups) {
            // A group that is too small stays unmerged, and its pieces are considered again on the
            // next building frame.
            if (int(members.size()) < std::max(1, tuning_.minPieces)) continue;
            std::vector<const BatchPiece*> pieces;
            Batch b;
            for (size_t i : members) {
                pieces.push_back(&offered_[i]);
                b.members.push_back({offered_[i].owner, offered_[i].part});
                // The members are marked with the id before it is advanced below. Ids only count
                // up, so a freed one does not come back for another mesh.
                trackOf[i]->batch = nextId_;
            }
            b.merged = mergePieces(pieces);
            b.merged.id = nextId_++;
            // Copied out before the geometry is cleared, since this copy is the one that carries
            // the vertices.
            built.push_back(b.merged);
            b.merged.mesh = {};  // the renderer keeps the uploaded copies
            b.merged.coarse = {};
            batches_.emplace(b.merged.id, std::move(b));
        }
    }
    // Filled after building, in the order of the offers, so pieces merged just now already count
    // as covered and their new mesh must be drawn this frame.
    for (size_t i = 0; i < offered_.size(); ++i) covered[i] = trackOf[i]->batch >= 0;
    // Forget what has not been drawn for a while.
    if (frame_ % 60 == 0)
        for (auto it = tracks_.begin(); it != tracks_.end();)
            it = frame_ - it->second.seen > uint64_t(tuning_.forgetFrames) && it->second.batch < 0 ? tracks_.erase(it)
                                                                                                  : std::next(it);
}

std::vector<int> StaticBatcher::live() const {
    std::vector<int> ids;
    ids.reserve(batches_.size());
    for (const auto& [id, b] : batches_) ids.push_back(id);
    // Sorted so the order does not depend on the container.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The result has no geometry, just the description such as centre and radius, and the pointer
// lasts no longer than its mesh, which a later settle() may drop.
const MergedMesh* StaticBatcher::find(int id) const {
    auto it = batches_.find(id);
    return it == batches_.end() ? nullptr : &it->second.merged;
}

}  // namespace rw
