#pragma once
// The arithmetic of the windowed front end, kept apart from SDL and OpenGL
// so it can be tested without a display: the camera's view and projection
// for our left-handed space, model matrices, the nesting of UI rectangles,
// which UI area a tap lands on, the sky colour, and frame pacing.
//
// Space is left-handed, y up, z forward, x right. A camera looks along its
// own +z with +x to the right of the screen and +y up, so the view space is
// left-handed too and the projection keeps +z as the depth axis: no axis is
// mirrored anywhere between world and screen.

#include <string_view>
#include <vector>

#include "engine/math.h"

namespace rw {

// A 4x4 matrix in column-major order (m[col * 4 + row]), as OpenGL takes it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float at(int row, int col) const { return m[col * 4 + row]; }
    float& at(int row, int col) { return m[col * 4 + row]; }
    Mat4 operator*(const Mat4& o) const;
    // Applies the matrix to (p, 1) and divides by w (w = 0 leaves it undivided).
    Vec3 transformPoint(Vec3 p) const;
    // The homogeneous w of (p, 1) after the matrix: the view depth for a projection.
    float clipW(Vec3 p) const;
};

Mat4 translationMatrix(Vec3 t);
Mat4 scaleMatrix(Vec3 s);
Mat4 rotationMatrix(Quat q);
// Translate * rotate * scale: an object's local space to the world.
Mat4 modelMatrix(Vec3 position, Quat rotation, Vec3 scale);
// World to the camera's view space: the inverse of the camera's pose (its
// scale is ignored).
Mat4 viewMatrix(Vec3 cameraPosition, Quat cameraRotation);
// Perspective for a vertical field of view in degrees: view depth `nearZ`
// maps to clip depth -1 and `farZ` to +1; points behind the camera get w < 0.
Mat4 perspectiveMatrix(float fovYDegrees, float aspect, float nearZ, float farZ);
// A square of side `size` at `center`, facing the camera (its plane is the
// camera's x-y plane), for sprites and particles.
Mat4 billboardMatrix(Vec3 center, Quat cameraRotation, float size);

// The 3x3 matrix that carries normals of an object with this rotation and
// scale to the world (rotation * inverse scale), column-major. A zero scale
// axis is treated as flat: its normal component is dropped rather than
// blown up.
struct Mat3 {
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};
Mat3 normalMatrix(Quat rotation, Vec3 scale);

// A rectangle from its top-left corner. In fractions of its parent for
// authored data, in pixels on screen.
struct UiBox {
    float x = 0, y = 0, w = 1, h = 1;
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    bool operator==(const UiBox&) const = default;
};

// A child's box from its authored position and size (fractions of the
// parent's box, from its top-left corner). Negative sizes count as empty.
UiBox nestUiBox(const UiBox& parent, Vec3 position, Vec3 size);
// A box scaled about its centre (an object's scale pulses its widget);
// negative factors count as their size.
UiBox scaleUiBox(const UiBox& box, float sx, float sy);
// The index of the last box (the one drawn on top) that contains the point,
// or -1 when none does.
int topmostHit(const std::vector<UiBox>& boxes, float px, float py);
// Where a slider's value sits between its minimum and maximum, in [0, 1]
// (0 when the range is empty).
float sliderFraction(float value, float minValue, float maxValue);

// Whether `state` is one of the comma-separated states of `list` (spaces
// around each ignored), as in an animator's `hiddenIn`. "" is never listed.
bool listsState(std::string_view list, std::string_view state);

// A pleasant, light sky colour for a sky material's name: a name that
// says what it is ("sky_sunset", "Overcast") gets that sky, any other
// name one of them picked by its hash; "" gives the default blue. The same
// name always gives the same colour.
Vec3 skyColor(std::string_view materialName);
constexpr Vec3 kDefaultSky{0.45f, 0.66f, 0.92f};

// The frame time handed to the engine: real time, but never negative and at
// most `kMaxFrameTime`, so a stall (a dragged window, a breakpoint) does
// not hand the game one huge step.
constexpr double kMaxFrameTime = 0.1;
double clampFrameTime(double seconds);
// Seconds each frame should last for a target frame rate (0: no cap).
double framePeriod(int targetFrameRate);

}  // namespace rw
