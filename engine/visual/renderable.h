#pragma once
// What the renderer needs to draw an object: a simple shape (or a mesh by
// name) in the object's transform, a colour, and a material. The material's
// texture offset is this renderer's own copy, so scrolling it leaves other
// objects with the same material untouched.

#include <string>

#include "engine/class_info.h"
#include "engine/component.h"
#include "engine/math.h"

namespace rw {

class Renderable : public Component {
    RW_COMPONENT(Renderable)
public:
    std::string shape = "box";  // box, sphere, cylinder, capsule, ramp, mesh
    std::string mesh;           // mesh asset when shape is "mesh"
    Vec3 size{1, 1, 1};         // shape extents before the object's scale
    Vec3 color{0.8f, 0.8f, 0.8f};
    AssetRef material;
    Vec3 textureOffset{0, 0, 0};  // x, y used
    float alpha = 1;              // below 1: drawn translucent, after the opaque

    static void declare(ClassBuilder<Renderable>& c) {
        c.field("shape", &Renderable::shape)
            .field("mesh", &Renderable::mesh)
            .field("size", &Renderable::size)
            .field("color", &Renderable::color)
            .field("material", &Renderable::material)
            .field("textureOffset", &Renderable::textureOffset)
            .field("alpha", &Renderable::alpha);
    }
};

}  // namespace rw
