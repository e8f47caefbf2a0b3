/*
 * Turns the RacingPoint children into a polyline measured by arc length, and answers where a
 * position lies on it and what lies at a given distance. The queries go through points(), which
 * builds the list on the first call and keeps it, so later changes to the children are not seen.
 * locate gives a Fix that the caller can pass back as the next hint.
 */
#include "autopilot/racing_line.h"

#include <algorithm>
#include <cmath>

#include "autopilot/racing_point.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

namespace {
constexpr float kSearchBehind = 30;   // metres of line looked at behind the hint
constexpr float kSearchAhead = 80;    // and ahead of it
constexpr float kLostOffset = 20;     // farther than this from the line near the hint: search it all
}  // namespace

void RacingLine::declare(rw::ClassBuilder<RacingLine>& c) {
    c.field("planTopSpeed", &RacingLine::planTopSpeed).field("planGrip", &RacingLine::planGrip);
}

void RacingLine::build() const {
    built_ = true;
    points_.clear();
    for (rw::SceneObject* child : object().children()) {
        auto* rp = child->component<RacingPoint>();
        if (!rp) continue;
        Point p{child->transform().position(), rp->speed, rp->cap, rp->top, rp->bend, rp->nitro, 0};
        // Summed lengths never decrease from point to point, which the binary search in
        // pointBefore relies on.
        if (!points_.empty()) p.along = points_.back().along + (p.position - points_.back().position).length();
        points_.push_back(p);
    }
}

const std::vector<RacingLine::Point>& RacingLine::points() const {
    if (!built_) build();
    return points_;
}

float RacingLine::length() const {
    const auto& pts = points();
    return pts.empty() ? 0 : pts.back().along;
}

// Tries the segments from `from` up to but not including `to`, projecting `p` onto each and
// clamping to its ends. On a tie the earlier segment wins.
RacingLine::Fix RacingLine::nearestIn(rw::Vec3 p, size_t from, size_t to) const {
    const auto& pts = points();
    Fix best;
    float bestD = 1e30f;
    for (size_t i = from; i < to && i + 1 < pts.size(); ++i) {
        rw::Vec3 a = pts[i].position, ab = pts[i + 1].position - a;
        float l2 = rw::dot(ab, ab);
        // Two points at the same place make a segment of no length; t = 0 avoids dividing by zero.
        float t = l2 > 0 ? std::clamp(rw::dot(p - a, ab) / l2, 0.0f, 1.0f) : 0.0f;
        float d = (a + ab * t - p).length();
        if (d < bestD) {
            bestD = d;
            best = Fix{i, pts[i].along + t * std::sqrt(l2), d};
        }
    }
    return best;
}

RacingLine::Fix RacingLine::locate(rw::Vec3 p, const Fix* hint) const {
    const auto& pts = points();
    if (pts.size() < 2) return Fix{0, 0, pts.empty() ? 0 : (pts[0].position - p).length()};
    if (hint) {
        // The hint must come from this line, as its segment is used as an index unchecked. The
        // window always includes the hinted segment.
        size_t from = hint->segment, to = hint->segment + 1;
        while (from > 0 && pts[hint->segment].along - pts[from].along < kSearchBehind) --from;
        while (to + 1 < pts.size() && pts[to].along - pts[hint->segment].along < kSearchAhead) ++to;
        Fix near = nearestIn(p, from, to);
        if (near.offset <= kLostOffset) return near;
    }
    return nearestIn(p, 0, pts.size());
}

size_t RacingLine::pointBefore(float along) const {
    const auto& pts = points();
    // Finds the first point past `along` and steps back one. With points at 0, 10 and 25 m, 10
    // gives index 1 and -3 gives 0.
    auto it = std::upper_bound(pts.begin(), pts.end(), along, [](float s, const Point& q) { return s < q.along; });
    return it == pts.begin() ? 0 : size_t(it - pts.begin() - 1);
}

rw::Vec3 RacingLine::positionAt(float along) const {
    const auto& pts = points();
    if (pts.empty()) return {};
    if (pts.size() < 2) return pts.front().position;
    // Beyond either end the line runs on along its end stretch.
    if (along <= 0) return pts[0].position + (pts[1].position - pts[0].position).normalized() * along;
    if (along >= pts.back().along) {
        const Point& a = pts[pts.size() - 2];
        const Point& b = pts.back();
        return b.position + (b.position - a.position).normalized() * (along - b.along);
    }
    size_t i = pointBefore(along);
    const Point& a = pts[i];
    const Point& b = pts[std::min(i + 1, pts.size() - 1)];
    float span = b.along - a.along;
    return span > 0 ? rw::lerp(a.position, b.position, (along - a.along) / span) : a.position;
}
