#pragma once
// The sun's shadow map kept from frame to frame. Filling the whole map
// every frame costs more than anything else in the shadow pass (each
// texel written), while from one frame to the next only the moving
// casters change it. So the map is made larger than the square it must
// cover by some slack and stays put while that square lies inside it;
// then a frame redraws only the rectangles where moving casters were
// and are (cleared, and the casters over them drawn again, clipped to
// them). The whole map is drawn anew when it has to move, when the set
// of still casters in it changes, when the sun or its size changes, or
// when the moving casters would cover much of it anyway.
//
// This part knows nothing of GL: it keeps the map's frame and says what
// to draw; the renderer draws.

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/window_math.h"

namespace rw {

// Texels [x0, x1) x [y0, y1) of a square map.
struct TexelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool operator==(const TexelRect&) const = default;
    long area() const { return long(x1 - x0) * long(y1 - y0); }
};

// A caster's bounding sphere.
struct CasterBounds {
    Vec3 centre;
    float radius = 0;
};

class ShadowCache {
public:
    // The map's frame this frame: the map covers `radius` metres about
    // `focus` at `texels` texels over that radius, plus `slack` (a
    // fraction of the radius) all round. It stays where it was while the
    // square of `radius` about `focus` is inside it, else it is centred
    // on `focus` again (whole texels, see shadowMatrix).
    const Mat4& frame(Vec3 focus, Vec3 toSun, float radius, float depth, int texels, float slack);
    const Mat4& viewProj() const { return viewProj_; }
    int size() const { return size_; }

    struct Plan {
        bool full = true;               // clear and draw every caster
        std::vector<TexelRect> redraw;  // else: clear and draw only these
    };
    // After frame(): `still` names the still casters in the map (any
    // order), `moving` bounds the others. Remembers both for the next frame.
    Plan plan(std::vector<uint64_t> still, const std::vector<CasterBounds>& moving);
    // The map's texels were lost (a new texture): the next plan is full.
    void forget() { valid_ = false; }

    // A caster's rectangle of texels in the current frame, with a margin
    // for the map's filter and the receivers' offset; empty when outside.
    TexelRect footprint(const CasterBounds& c) const;
    // The volume of the sun's view over a rectangle of the map, for culling.
    Mat4 rectViewProj(const TexelRect& r) const;

    // Past this share of the map's texels a partial redraw is not worth it.
    static constexpr float kMostRedrawn = 0.4f;
    static constexpr int kMarginTexels = 2;

private:
    bool valid_ = false, moved_ = true;
    Mat4 viewProj_;
    Vec3 toSun_;
    float radius_ = 0, depth_ = 0, slack_ = 0;
    int size_ = 0;
    std::vector<uint64_t> still_;
    std::vector<TexelRect> lastMoving_;
};

// Rectangles that overlap or touch merged into their bounding rectangle,
// until none do.
std::vector<TexelRect> mergeOverlapping(std::vector<TexelRect> rects);

}  // namespace rw
