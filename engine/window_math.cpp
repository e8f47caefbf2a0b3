/*
 * Builds the column-major matrices that carry points from object space through world and view
 * space to clip space, and does the small sums for UI boxes, sky colours and frame times. Every
 * matrix starts as the identity, so the builders write only the entries that differ. Products
 * apply their right-hand factor first, which fixes the order of factors in the model and view
 * matrices. The functions keep no changing state, and many of them turn degenerate input into a
 * usable value instead of failing.
 */
#include "engine/window_math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <numbers>
#include <string>

namespace rw {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

}  // namespace

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    // A point in the camera's own plane has w = 0 under a perspective matrix, and dividing by it
    // would give infinities or NaN.
    if (v[3] == 0) return {v[0], v[1], v[2]};
    return {v[0] / v[3], v[1] / v[3], v[2] / v[3]};
}

float Mat4::clipW(Vec3 p) const { return at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3); }

Mat4 translationMatrix(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 scaleMatrix(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// Normalizing first matters to viewMatrix too: its transpose is the inverse only while this matrix
// is a pure rotation.
Mat4 rotationMatrix(Quat q) {
    q = q.normalized();
    // Columns are the images of the local axes.
    Vec3 cols[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

Mat4 modelMatrix(Vec3 position, Quat rotation, Vec3 scale) {
    return translationMatrix(position) * rotationMatrix(rotation) * scaleMatrix(scale);
}

Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation) {
    // Inverse of translate * rotate: transpose the rotation, then undo the move.
    Mat4 rot = rotationMatrix(cameraRotation);
    // Only the upper 3x3 is overwritten; the last row and column keep their identity values. The
    // move is then applied before the turn, the reverse of the camera's pose.
    Mat4 inv;
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 3; ++c) inv.at(row, c) = rot.at(c, row);
    return inv * translationMatrix(-cameraPosition);
}

Mat4 perspectiveMatrix(float fovYDegrees, float aspect, float nearZ, float farZ) {
    float fov = std::clamp(fovYDegrees, 1.0f, 179.0f);
    // The negated test also catches NaN, so a zero-height view cannot spoil the matrix.
    if (!(aspect > 0)) aspect = 1;
    float f = 1.0f / std::tan(fov * kDeg * 0.5f);
    Mat4 r;
    r.at(0, 0) = f / aspect;
    r.at(1, 1) = f;
    // These two entries make depth z come out as (a * z + b) / z. With near 1 and far 3, a = 2 and
    // b = -3: depth 1 gives -1 and depth 3 gives 3 / 3 = 1. Equal near and far would divide by
    // zero.
    r.at(2, 2) = (farZ + nearZ) / (farZ - nearZ);
    r.at(2, 3) = -2.0f * farZ * nearZ / (farZ - nearZ);
    r.at(3, 2) = 1;  // w = view depth along +z
    r.at(3, 3) = 0;
    return r;
}

Mat4 billboardMatrix(Vec3 center, Quat cameraRotation, float size) {
    return modelMatrix(center, cameraRotation, {size, size, size});
}

Mat3 normalMatrix(Quat rotation, Vec3 scale) {
    auto inv = [](float s) { return std::fabs(s) > 1e-8f ? 1.0f / s : 0.0f; };
    Mat4 r = rotationMatrix(rotation);
    Vec3 is{inv(scale.x), inv(scale.y), inv(scale.z)};
    float sc[3] = {is.x, is.y, is.z};
    Mat3 out;
    // Scales column c by the inverse of axis c, which is rotation * inverse scale. The results are
    // not unit length under a scale, so normals need normalizing afterwards.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) out.m[c * 3 + row] = r.at(row, c) * sc[c];
    return out;
}

UiBox nestUiBox(const UiBox& parent, Vec3 position, Vec3 size) {
    return {parent.x + position.x * parent.w, parent.y + position.y * parent.h,
            std::max(0.0f, size.x) * parent.w, std::max(0.0f, size.y) * parent.h};
}

UiBox scaleUiBox(const UiBox& box, float sx, float sy) {
    float w = box.w * std::fabs(sx), h = box.h * std::fabs(sy);
    // Half the lost size goes to each side: a box 100 wide at x = 0 scaled by 0.5 becomes 50 wide
    // at x = 25.
    return {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
}

int topmostHit(const std::vector<UiBox>& boxes, float px, float py) {
    // Walks backwards because later boxes are drawn over earlier ones.
    for (int i = int(boxes.size()) - 1; i >= 0; --i)
        if (boxes[size_t(i)].contains(px, py)) return i;
    return -1;
}

float sliderFraction(float value, float minValue, float maxValue) {
    if (!(maxValue > minValue)) return 0;
    float t = (value - minValue) / (maxValue - minValue);
    // An infinite or NaN value gives 0, even where clamping infinity would give 1.
    return std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) : 0.0f;
}

bool listsState(std::string_view list, std::string_view state) {
    if (state.empty()) return false;
    auto trim = [](std::string_view v) {
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return v;
    };
    while (!list.empty()) {
        // Without a comma left, find gives npos and substr takes the whole rest, so the last entry
        // is tested before the loop ends.
        size_t comma = list.find(',');
        if (trim(list.substr(0, comma)) == state) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

Vec3 skyColor(std::string_view materialName) {
    if (materialName.empty()) return kDefaultSky;
    struct Sky {
        const char* word;
        Vec3 color;
    };
    // Light skies only, so the scene and its UI stay readable over them.
    static const Sky kSkies[] = {
        {"day", kDefaultSky},
        {"overcast", {0.70f, 0.74f, 0.79f}},
        {"sunset", {0.96f, 0.63f, 0.42f}},
        {"dawn", {0.98f, 0.80f, 0.68f}},
        {"dusk", {0.68f, 0.60f, 0.82f}},
        {"clear", {0.52f, 0.78f, 0.90f}},
    };
    std::string lower(materialName);
    for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // The first word in table order wins, and it may sit anywhere in the name: "sunset_day" gets
    // the day sky.
    for (const Sky& s : kSkies)
        if (lower.find(s.word) != std::string::npos) return s.color;
    // Any other name: one of the skies, with a slight shade of its own.
    uint32_t h = 2166136261u;  // FNV-1a
    // Hashes the name as given, not the lowered copy, so names differing only in case may get
    // different skies.
    for (unsigned char ch : materialName) {
        h ^= ch;
        h *= 16777619u;
    }
    Vec3 base = kSkies[h % std::size(kSkies)].color;
    float shade = 0.94f + 0.06f * float((h >> 8) & 0xff) / 255.0f;
    return base * shade;
}

double clampFrameTime(double seconds) {
    if (!(seconds > 0)) return 0;  // also NaN
    return std::min(seconds, kMaxFrameTime);
}

double framePeriod(int targetFrameRate) { return targetFrameRate > 0 ? 1.0 / targetFrameRate : 0.0; }


}  // namespace rw
