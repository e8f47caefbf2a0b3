/*
 * Decides where the shadow map lies and which of its texels must be drawn again. Each frame calls
 * frame() first, which keeps or replaces the matrix, then plan(), which compares the casters with
 * those remembered from the call before. moved_ carries the news of a new matrix from one to the
 * other and stays set until plan() has used it. footprint and rectViewProj read the current matrix
 * and size, so their results go stale once frame() moves the map.
 */
#include "engine/render/shadow_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/view_volume.h"

namespace rw {

const Mat4& ShadowCache::frame(Vec3 focus, Vec3 toSun, float radius, float depth, int texels, float slack) {
    slack = std::clamp(std::isfinite(slack) ? slack : 0.0f, 0.0f, 4.0f);
    // The texel density stays the same when slack is added: 1024 texels with slack 0.5 make a map
    // of 1536.
    const int size = std::max(1, int(std::lround(float(texels) * (1 + slack))));
    bool same = valid_ && size == size_ && radius == radius_ && depth == depth_ && slack == slack_ &&
                toSun.x == toSun_.x && toSun.y == toSun_.y && toSun.z == toSun_.z;
    if (same) {
        // The square about the focus inside the map: the focus within
        // 1 - radius / (the map's half-size) of its centre, in the map's x and y.
        Vec3 p = viewProj_.transformPoint(focus);
        // With radius 48 and slack 0.5 the map reaches 72 metres from its centre and room is 1/3,
        // so the focus may drift 24 metres along either map axis before the map moves. With slack
        // 0 there is no room at all.
        float room = 1 - 1 / (1 + slack);
        same = std::fabs(p.x) <= room && std::fabs(p.y) <= room;
    }
    if (!same) {
        viewProj_ = shadowMatrix(focus, toSun, radius * (1 + slack), depth, size);
        toSun_ = toSun;
        radius_ = radius;
        depth_ = depth;
        slack_ = slack;
        size_ = size;
        moved_ = true;
    }
    return viewProj_;
}

TexelRect ShadowCache::footprint(const CasterBounds& c) const {
    Vec3 p = viewProj_.transformPoint(c.centre);
    // An orthographic map: a metre is the length of the matrix's x (or y) row in clip units.
    auto rowLength = [&](int row) {
        return std::sqrt(viewProj_.at(row, 0) * viewProj_.at(row, 0) + viewProj_.at(row, 1) * viewProj_.at(row, 1) +
                         viewProj_.at(row, 2) * viewProj_.at(row, 2));
    };
    const float half = float(size_) * 0.5f;
    float cx = (p.x + 1) * half, cy = (p.y + 1) * half;
    float rx = c.radius * rowLength(0) * half + kMarginTexels, ry = c.radius * rowLength(1) * half + kMarginTexels;
    TexelRect r;
    r.x0 = std::clamp(int(std::floor(cx - rx)), 0, size_);
    r.x1 = std::clamp(int(std::ceil(cx + rx)), 0, size_);
    r.y0 = std::clamp(int(std::floor(cy - ry)), 0, size_);
    r.y1 = std::clamp(int(std::ceil(cy + ry)), 0, size_);
    // Clamping squeezes a rectangle that lies wholly off the map to zero width or height, which is
    // caught here.
    if (r.x0 >= r.x1 || r.y0 >= r.y1) return {};
    return r;
}

Mat4 ShadowCache::rectViewProj(const TexelRect& r) const {
    // The rectangle's clip range [a, b] stretched onto [-1, 1] in x and y.
    auto clip = [&](int t) { return float(t) / float(std::max(size_, 1)) * 2 - 1; };
    float ax = clip(r.x0), bx = clip(r.x1), ay = clip(r.y0), by = clip(r.y1);
    Mat4 s;
    // For the left half of the map the clip range is [-1, 0], giving scale 2 and offset 1, so -1
    // stays at -1 and 0 goes to 1. The floor of 1e-6 keeps an empty rectangle from dividing by
    // zero.
    s.at(0, 0) = 2 / std::max(bx - ax, 1e-6f);
    s.at(0, 3) = -(ax + bx) / std::max(bx - ax, 1e-6f);
    s.at(1, 1) = 2 / std::max(by - ay, 1e-6f);
    s.at(1, 3) = -(ay + by) / std::max(by - ay, 1e-6f);
    return s * viewProj_;
}

std::vector<TexelRect> mergeOverlapping(std::vector<TexelRect> rects) {
    rects.erase(std::remove_if(rects.begin(), rects.end(), [](const TexelRect& r) { return r.area() <= 0; }),
                rects.end());
    // The search starts over after each merge, because the grown rectangle may now reach one that
    // was passed over before.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size() && !merged; ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const TexelRect &a = rects[i], &b = rects[j];
                if (a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1) continue;
                rects[i] = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
                rects.erase(rects.begin() + long(j));
                merged = true;
                break;
            }
    }
    return rects;
}

ShadowCache::Plan ShadowCache::plan(std::vector<uint64_t> still, const std::vector<CasterBounds>& moving) {
    std::sort(still.begin(), still.end());
    // Sorted and without duplicates, the list compares equal to last frame's whatever order the
    // casters came in.
    still.erase(std::unique(still.begin(), still.end()), still.end());
    std::vector<TexelRect> now;
    for (const CasterBounds& c : moving)
        if (TexelRect r = footprint(c); r.area() > 0) now.push_back(r);
    Plan p;
    p.full = !valid_ || moved_ || still != still_;
    if (!p.full) {
        // Last frame's rectangles are needed too, to wipe the shadow from where a caster has left.
        // They can be reused because a map that moved takes the full path.
        std::vector<TexelRect> all = lastMoving_;
        all.insert(all.end(), now.begin(), now.end());
        p.redraw = mergeOverlapping(std::move(all));
        long area = 0;
        // Merged rectangles do not overlap, so no texel is counted twice. For a map of 1536 the
        // limit is about 944,000 texels.
        for (const TexelRect& r : p.redraw) area += r.area();
        p.full = float(area) > kMostRedrawn * float(size_) * float(size_);
    }
    if (p.full) p.redraw.clear();
    valid_ = true;
    moved_ = false;
    still_ = std::move(still);
    lastMoving_ = std::move(now);
    return p;
}

}  // namespace rw
