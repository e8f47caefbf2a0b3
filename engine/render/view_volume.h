#pragma once
// What a camera or the sun sees, for culling and shadows: the six planes
// of a view-projection's volume, and the sun's shadow projection fitted
// around a focus point.

#include "engine/math.h"
#include "engine/window_math.h"

namespace rw {

// The planes of a clip volume (-w <= x, y, z <= w), each a*x + b*y + c*z + d
// >= 0 inside, normalised so the value is a distance.
struct ViewVolume {
    float planes[6][4] = {};
    static ViewVolume fromMatrix(const Mat4& viewProj);
    // False only when the sphere lies wholly outside one plane.
    bool mayContain(Vec3 centre, float radius) const;
};

// An orthographic projection along the camera's +z: view x in [l, r],
// y in [b, t], depth z in [n, f] onto clip [-1, 1]^3.
Mat4 orthographicMatrix(float left, float right, float bottom, float top, float nearZ, float farZ);

// The sun's view-projection for a shadow map of `mapSize` texels covering a
// square of `radius` metres about `focus`, with room `depth` metres towards
// the sun for casters. `toSun` points at the sun. The square's centre is
// snapped to whole texels in the sun's view so that shadow edges do not
// crawl as the focus moves.
Mat4 shadowMatrix(Vec3 focus, Vec3 toSun, float radius, float depth, int mapSize);

}  // namespace rw
