/*
 * Turns a view-projection matrix into six planes for sphere culling, and builds the sun's shadow
 * projection from a rotation-only view and an orthographic box.
 */
#include "engine/render/view_volume.h"

#include <cmath>

namespace rw {

ViewVolume ViewVolume::fromMatrix(const Mat4& m) {
    ViewVolume v;
    // Rows of the matrix; each plane is row 3 plus or minus row 0, 1, 2.
    for (int i = 0; i < 3; ++i)
        for (int s = 0; s < 2; ++s) {
            // Planes come in pairs per axis: for i = 0, row 3 plus row 0 keeps x >= -w and row 3
            // minus row 0 keeps x <= w.
            float* p = v.planes[i * 2 + s];
            float sign = s == 0 ? 1.0f : -1.0f;
            for (int c = 0; c < 4; ++c) p[c] = m.at(3, c) + sign * m.at(i, c);
            float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (len > 0)
                for (int c = 0; c < 4; ++c) p[c] /= len;
        }
    return v;
}

// A sphere near a corner can pass although it is outside, so true means only maybe.
bool ViewVolume::mayContain(Vec3 c, float r) const {
    for (const auto& p : planes)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

Mat4 orthographicMatrix(float l, float r, float b, float t, float n, float f) {
    Mat4 m;
    m.at(0, 0) = 2 / (r - l);
    m.at(1, 1) = 2 / (t - b);
    m.at(2, 2) = 2 / (f - n);
    m.at(0, 3) = -(r + l) / (r - l);
    m.at(1, 3) = -(t + b) / (t - b);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

Mat4 shadowMatrix(Vec3 focus, Vec3 toSun, float radius, float depth, int mapSize) {
    Vec3 forward = (-toSun).normalized();
    // Any up that is not along the light; world forward when the sun is overhead.
    Vec3 up = std::fabs(forward.y) > 0.99f ? Vec3::forward() : Vec3::up();
    Quat rot = Quat::lookRotation(forward, up);
    // Placed at the origin, not at the focus, so the texel grid stays put while the focus moves.
    Mat4 view = viewMatrix({0, 0, 0}, rot);
    Vec3 c = view.transformPoint(focus);
    float texel = 2 * radius / float(mapSize);
    // With radius 50 and mapSize 1000 a texel is 0.1, so 3.26 becomes 3.3.
    c.x = std::round(c.x / texel) * texel;
    c.y = std::round(c.y / texel) * texel;
    Mat4 proj = orthographicMatrix(c.x - radius, c.x + radius, c.y - radius, c.y + radius, c.z - depth, c.z + radius);
    return proj * view;
}

}  // namespace rw
