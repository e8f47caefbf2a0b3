/*
 * Turns a quality setting and a window's size into pixel counts, and distances into decisions on
 * what to draw, as pure functions with no shared state. The focal length from focalPixels is the
 * measure that drawCoarse and showsThroughFog take, so both judge size on screen alike.
 */
#include "engine/render/render_budget.h"

#include <algorithm>
#include <cmath>

#include "engine/player_config.h"

namespace rw {

RenderBudget renderBudget(RenderQuality q, int msaa) {
    RenderBudget b;
    if (q == RenderQuality::Low) {
        b.viewScale = 0.5f;
        b.shadowSize = 512;
        b.shadowRadius = 36;
        b.particleDensity = 0.4f;
        // Low returns before msaa is looked at, so multisampling stays off there whatever was
        // asked for.
        return b;
    }
    b.viewScale = 0.75f;
    b.shadowSize = 1024;
    b.shadowRadius = 44;
    if (msaa > 1) {
        b.samples = std::min(msaa, 8);
        b.viewScale = 1;
    }
    return b;
}

PixelSize viewSize(int w, int h, float scale) {
    if (w <= 0 || h <= 0) return {0, 0};
    scale = std::clamp(std::isfinite(scale) ? scale : 1.0f, 0.0f, 1.0f);
    return {std::clamp(int(std::lround(float(w) * scale)), 1, w), std::clamp(int(std::lround(float(h) * scale)), 1, h)};
}

float fogCutoff(float density, float nearPlane, float farPlane) {
    // Written as a negation so that a NaN density also counts as no fog.
    if (!(density > 0)) return farPlane;
    // exp(-d * density) < 0.5 / 255
    return std::clamp(std::log(510.0f) / density, nearPlane, farPlane);
}

float focalPixels(int viewHeight, float fovDegrees) {
    float half = std::clamp(fovDegrees, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
    return float(std::max(viewHeight, 1)) / (2 * std::tan(half));
}

bool drawCoarse(float radius, float distance, float focalPx) { return radius * focalPx <= kCoarsePixels * distance; }

bool showsThroughFog(float radius, float distance, float focalPx, float fogDensity) {
    if (distance <= 0) return true;
    float left = fogDensity > 0 ? std::exp(-distance * fogDensity) : 1.0f;
    return radius * focalPx * left >= kLeastPixels * distance;
}

}  // namespace rw
