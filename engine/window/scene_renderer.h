#pragma once
// Draws the 3D part of a frame with OpenGL 3.3 from the main camera: every
// running renderable with its material (a generated texture tinted by its
// colour), lit by the sky and a sun whose shadow map is fitted around what
// the camera looks at near the car; the sky dome with its sun or clouds and
// the fog that matches it; sprites; playing particle effects drawn by
// their kind. Needs a current GL context; the GL types stay inside the .cpp.

#include <memory>
#include <optional>
#include <string>

#include "engine/player_config.h"

namespace rw {

class Engine;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Loads the GL functions through `getProc`, builds the shaders, the
    // shape meshes and the material textures. Returns "" or what failed.
    std::string init(void* (*getProc)(const char*));
    // The player's "quality" setting is read every frame; an override (a
    // benchmark's) takes its place. What each spends: engine/render/render_budget.h.
    void overrideQuality(std::optional<RenderQuality> q);
    // Draws the scene into the window's framebuffer of this size (and
    // leaves that framebuffer bound for the UI).
    void draw(Engine& engine, int width, int height);

    // Counts of the last frame, for the benchmark's report.
    struct Stats {
        int drawn = 0, culled = 0, shadowCasters = 0, particles = 0;
        int drawCalls = 0;    // every draw of the frame: shadow map, view, sky, particles, scaling up
        long triangles = 0;   // of those draws
        int viewWidth = 0, viewHeight = 0;  // the size the 3D view was shaded at
        int merged = 0;       // merged meshes of still pieces among the drawn
    };
    Stats lastStats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rw
