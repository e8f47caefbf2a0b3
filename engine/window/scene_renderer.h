#pragma once
// Draws the 3D part of a frame with OpenGL 3.3: every running renderable
// as a simple lit shape, sprites as camera-facing squares, playing particle
// effects as a few fading squares, over a sky colour, from the main camera.
// Needs a current GL context; the GL types stay inside the .cpp.

#include <memory>
#include <string>

namespace rw {

class Engine;

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Loads the GL functions through `getProc` and builds the shader and
    // the shape meshes. Returns "" on success, else what failed.
    std::string init(void* (*getProc)(const char*));
    // Clears to the sky and draws the scene into a framebuffer of this size.
    void draw(Engine& engine, int width, int height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rw
