#pragma once
// What each quality setting spends on a frame. The window's GL may be a
// software rasteriser on a few threads, where nearly all of a frame's CPU
// goes to shading pixels; so the levers are how many pixels the 3D view
// shades (it is drawn at a fraction of the window's size and scaled up
// with filtering, the UI staying sharp at full size), how big the sun's
// shadow map is and how many samples each pixel takes of it, and how far
// the camera sees before the fog has swallowed everything.

namespace rw {

enum class RenderQuality;

struct RenderBudget {
    float viewScale = 1;      // the 3D view's size as a fraction of the window's
    int shadowSize = 1024;    // texels on a side of the sun's shadow map over twice its radius
    float shadowRadius = 48;  // metres of ground it covers around the focus
    float shadowSlack = 0.5f;  // the map is kept this much larger (of the radius) all round, to be redrawn seldom
    float particleDensity = 1;
    int samples = 0;          // multisampling (RW_MSAA), drawn at full size
};

// The budget of a quality setting; `msaa` is RW_MSAA's value (0 without).
RenderBudget renderBudget(RenderQuality q, int msaa = 0);

// The size the view is drawn at for a window of w x h pixels: scaled,
// rounded, at least one pixel and never more than the window.
struct PixelSize {
    int w = 0, h = 0;
};
PixelSize viewSize(int w, int h, float scale);

// Detail by distance. `focalPixels` is the view's height in pixels over
// twice the tangent of half its vertical field of view: a sphere of radius
// r at distance d covers about r * focalPixels / d pixels of radius.
float focalPixels(int viewHeight, float fovDegrees);
// Round shapes are drawn with their coarse meshes (fewer triangles, the
// outline within a fraction of a pixel) when at most this many pixels of radius.
constexpr float kCoarsePixels = 4;
bool drawCoarse(float radius, float distance, float focalPx);
// Whether something of this bounding radius whose near edge is `distance`
// away shows at all: false when what is left of its colour through the fog
// (per metre `fogDensity`) times its radius on screen is under
// kLeastPixels (a speck that mostly falls between pixels and fades into the fog).
constexpr float kLeastPixels = 0.15f;
bool showsThroughFog(float radius, float distance, float focalPx, float fogDensity);

// The distance beyond which exponential fog of this density (per metre)
// leaves less than one 8-bit step of an object's own colour, so nothing
// past it needs drawing; clamped to [near, far].
float fogCutoff(float density, float nearPlane, float farPlane);

}  // namespace rw
