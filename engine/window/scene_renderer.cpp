// The 3D pass. One small shader (hemisphere ambient plus one sun, distance
// fog into the sky colour) and five unit meshes: box, sphere, cylinder,
// ramp wedge and a square. Every shape is a unit mesh scaled to the
// renderable's size times its object's world scale; a capsule is a
// cylinder with a sphere at each end. Face culling stays off, so the
// winding of the generated meshes never matters.
//
// The scene is walked once per frame from its roots; an inactive object
// ends the walk of its subtree. Opaque shapes are drawn first, then
// particles blended on top without writing depth.

#include "engine/window/scene_renderer.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/engine.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/visual/camera_view.h"
#include "engine/visual/particle_effect.h"
#include "engine/visual/renderable.h"
#include "engine/visual/sprite_view.h"
#include "engine/window/visibility.h"
#include "engine/window_math.h"

namespace rw {

namespace {

// The GL 2.0+ entry points, fetched at start-up through the context.
#define RW_GL_FUNCTIONS(X)                                   \
    X(PFNGLCREATESHADERPROC, CreateShader)                   \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                   \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                 \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                     \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)           \
    X(PFNGLDELETESHADERPROC, DeleteShader)                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                 \
    X(PFNGLATTACHSHADERPROC, AttachShader)                   \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)       \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                     \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                   \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)         \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                 \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                       \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)       \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)           \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)           \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                         \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)             \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                       \
    X(PFNGLBUFFERDATAPROC, BufferData)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)     \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)

struct GlFunctions {
#define RW_GL_MEMBER(type, name) type name = nullptr;
    RW_GL_FUNCTIONS(RW_GL_MEMBER)
#undef RW_GL_MEMBER
};

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec3 uColor;
uniform float uAlpha;
uniform float uLit;
uniform vec3 uSky;
uniform vec3 uCamPos;
uniform vec3 uSun;
out vec4 fragColor;
void main() {
    vec3 color = uColor;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        vec3 ground = vec3(0.30, 0.28, 0.26);
        vec3 ambient = mix(ground, uSky * 0.6 + vec3(0.2), n.y * 0.5 + 0.5) * 0.55;
        float sun = max(dot(n, uSun), 0.0);
        color *= ambient + vec3(1.0, 0.97, 0.9) * sun * 0.7;
    }
    float fog = 1.0 - exp(-length(vWorld - uCamPos) * 0.0018);
    fragColor = vec4(mix(color, uSky, clamp(fog, 0.0, 0.85)), uAlpha);
}
)";

struct Vertex {
    float p[3];
    float n[3];
};

struct MeshBuilder {
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;

    uint32_t vertex(Vec3 p, Vec3 n) {
        verts.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        return uint32_t(verts.size() - 1);
    }
    void tri(uint32_t a, uint32_t b, uint32_t c) { idx.insert(idx.end(), {a, b, c}); }
    // A flat polygon of 3 or 4 corners in order around its edge.
    void face(std::initializer_list<Vec3> corners, Vec3 n) {
        uint32_t first = uint32_t(verts.size());
        for (Vec3 c : corners) vertex(c, n);
        for (uint32_t i = 1; i + 1 < corners.size(); ++i) tri(first, first + i, first + i + 1);
    }
};

constexpr float kPi = 3.14159265358979f;

MeshBuilder boxMesh() {
    MeshBuilder m;
    const float h = 0.5f;
    m.face({{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    m.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}}, {-1, 0, 0});
    m.face({{-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}}, {0, 1, 0});
    m.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    m.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    m.face({{-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}}, {0, 0, -1});
    return m;
}

MeshBuilder sphereMesh() {
    MeshBuilder m;
    const int stacks = 16, slices = 24;
    for (int i = 0; i <= stacks; ++i) {
        float phi = kPi * float(i) / float(stacks);
        for (int j = 0; j <= slices; ++j) {
            float theta = 2 * kPi * float(j) / float(slices);
            Vec3 n{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            m.vertex(n * 0.5f, n);
        }
    }
    for (int i = 0; i < stacks; ++i)
        for (int j = 0; j < slices; ++j) {
            uint32_t a = uint32_t(i * (slices + 1) + j), b = a + uint32_t(slices + 1);
            m.tri(a, b, a + 1);
            m.tri(a + 1, b, b + 1);
        }
    return m;
}

MeshBuilder cylinderMesh() {
    MeshBuilder m;
    const int slices = 28;
    for (int j = 0; j <= slices; ++j) {
        float t = 2 * kPi * float(j) / float(slices);
        Vec3 n{std::cos(t), 0, std::sin(t)};
        m.vertex({n.x * 0.5f, -0.5f, n.z * 0.5f}, n);
        m.vertex({n.x * 0.5f, 0.5f, n.z * 0.5f}, n);
    }
    for (int j = 0; j < slices; ++j) {
        uint32_t a = uint32_t(2 * j);
        m.tri(a, a + 1, a + 2);
        m.tri(a + 1, a + 3, a + 2);
    }
    for (float y : {-0.5f, 0.5f}) {
        Vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
        uint32_t centre = m.vertex({0, y, 0}, n);
        for (int j = 0; j <= slices; ++j) {
            float t = 2 * kPi * float(j) / float(slices);
            m.vertex({std::cos(t) * 0.5f, y, std::sin(t) * 0.5f}, n);
        }
        for (int j = 0; j < slices; ++j) m.tri(centre, centre + 1 + uint32_t(j), centre + 2 + uint32_t(j));
    }
    return m;
}

// A wedge in the unit box that rises along +z: flat bottom, high end at
// z = +0.5, the slope running down to the bottom edge at z = -0.5.
MeshBuilder rampMesh() {
    MeshBuilder m;
    const float h = 0.5f;
    m.face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {0, -1, 0});
    m.face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}}, {0, 0, 1});
    m.face({{-h, -h, -h}, {-h, h, h}, {h, h, h}, {h, -h, -h}}, Vec3{0, 1, -1}.normalized());
    m.face({{h, -h, -h}, {h, h, h}, {h, -h, h}}, {1, 0, 0});
    m.face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}}, {-1, 0, 0});
    return m;
}

// A unit square in the x-y plane facing -z: towards a camera whose
// rotation it shares.
MeshBuilder squareMesh() {
    MeshBuilder m;
    const float h = 0.5f;
    m.face({{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, {0, 0, -1});
    return m;
}

enum MeshId { kBox, kSphere, kCylinder, kRamp, kSquare, kMeshCount };

struct DrawItem {
    MeshId mesh;
    Mat4 model;
    Mat3 normal;
    Vec3 color;
    float alpha = 1;
    bool lit = true;
};

Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// Cheap repeatable noise in [0, 1) for particle placement.
float hash01(uint32_t n) {
    n = (n ^ 61u) ^ (n >> 16);
    n *= 9u;
    n ^= n >> 4;
    n *= 0x27d4eb2du;
    n ^= n >> 15;
    return float(n & 0xffffff) / float(0x1000000);
}

}  // namespace

struct SceneRenderer::Impl {
    GlFunctions gl;
    GLuint program = 0;
    GLint uViewProj = -1, uModel = -1, uNormal = -1, uColor = -1, uAlpha = -1, uLit = -1, uSky = -1,
          uCamPos = -1, uSun = -1;
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    } meshes[kMeshCount];
    std::vector<DrawItem> opaque, blended;

    ~Impl() {
        if (!gl.DeleteBuffers) return;
        for (Mesh& m : meshes) {
            if (m.vbo) gl.DeleteBuffers(1, &m.vbo);
            if (m.ibo) gl.DeleteBuffers(1, &m.ibo);
            if (m.vao) gl.DeleteVertexArrays(1, &m.vao);
        }
        if (program) gl.DeleteProgram(program);
    }

    std::string compile(GLenum kind, const char* src, GLuint& out) {
        out = gl.CreateShader(kind);
        gl.ShaderSource(out, 1, &src, nullptr);
        gl.CompileShader(out);
        GLint ok = 0;
        gl.GetShaderiv(out, GL_COMPILE_STATUS, &ok);
        if (ok) return {};
        char log[1024] = {};
        gl.GetShaderInfoLog(out, sizeof log, nullptr, log);
        return std::string("shader does not compile: ") + log;
    }

    std::string buildProgram() {
        GLuint vs = 0, fs = 0;
        std::string err = compile(GL_VERTEX_SHADER, kVertexShader, vs);
        if (err.empty()) err = compile(GL_FRAGMENT_SHADER, kFragmentShader, fs);
        if (!err.empty()) return err;
        program = gl.CreateProgram();
        gl.AttachShader(program, vs);
        gl.AttachShader(program, fs);
        gl.LinkProgram(program);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(program, sizeof log, nullptr, log);
            return std::string("shader does not link: ") + log;
        }
        uViewProj = gl.GetUniformLocation(program, "uViewProj");
        uModel = gl.GetUniformLocation(program, "uModel");
        uNormal = gl.GetUniformLocation(program, "uNormal");
        uColor = gl.GetUniformLocation(program, "uColor");
        uAlpha = gl.GetUniformLocation(program, "uAlpha");
        uLit = gl.GetUniformLocation(program, "uLit");
        uSky = gl.GetUniformLocation(program, "uSky");
        uCamPos = gl.GetUniformLocation(program, "uCamPos");
        uSun = gl.GetUniformLocation(program, "uSun");
        return {};
    }

    void upload(MeshId id, const MeshBuilder& b) {
        Mesh& m = meshes[id];
        gl.GenVertexArrays(1, &m.vao);
        gl.BindVertexArray(m.vao);
        gl.GenBuffers(1, &m.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.verts.size() * sizeof(Vertex)), b.verts.data(),
                      GL_STATIC_DRAW);
        gl.GenBuffers(1, &m.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.idx.size() * sizeof(uint32_t)), b.idx.data(),
                      GL_STATIC_DRAW);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                               reinterpret_cast<const void*>(offsetof(Vertex, n)));
        gl.BindVertexArray(0);
        m.count = GLsizei(b.idx.size());
    }

    void addShape(const std::string& shape, Vec3 pos, Quat rot, Vec3 extents, Vec3 color, float alpha = 1) {
        auto push = [&](MeshId mesh, Vec3 p, Vec3 s) {
            (alpha < 1 ? blended : opaque)
                .push_back({mesh, modelMatrix(p, rot, s), normalMatrix(rot, s), color, alpha, true});
        };
        if (shape == "sphere") {
            push(kSphere, pos, extents);
        } else if (shape == "cylinder") {
            push(kCylinder, pos, extents);
        } else if (shape == "ramp") {
            push(kRamp, pos, extents);
        } else if (shape == "capsule") {
            // Round ends of the smaller horizontal extent, the rest straight.
            float d = std::min(std::fabs(extents.x), std::fabs(extents.z));
            float straight = std::max(0.0f, std::fabs(extents.y) - d);
            Vec3 cap{extents.x, std::min(d, std::fabs(extents.y)), extents.z};
            Vec3 up = rot * Vec3::up() * (straight * 0.5f);
            if (straight > 0) push(kCylinder, pos, {extents.x, straight, extents.z});
            push(kSphere, pos + up, cap);
            push(kSphere, pos - up, cap);
        } else {
            push(kBox, pos, extents);  // box, and meshes until they have their own drawing
        }
    }

    void addParticles(const ParticleEffect& fx, Vec3 pos, Vec3 scale, Quat camRot, double time) {
        const int count = 14;
        float spread = std::max(0.2f, maxAbs(scale));
        uint32_t seed = uint32_t(fx.sequence() * 2654435761u);
        for (int i = 0; i < count; ++i) {
            float r1 = hash01(seed + uint32_t(i) * 3), r2 = hash01(seed + uint32_t(i) * 3 + 1);
            float r3 = hash01(seed + uint32_t(i) * 3 + 2);
            double life = 1.2 + r3 * 0.6;
            float age = float(std::fmod(time + r1 * life, life) / life);  // 0 .. 1 through a life
            float ang = r2 * 2 * kPi;
            Vec3 drift{std::cos(ang) * (0.3f + r3), 1.2f + r1, std::sin(ang) * (0.3f + r3)};
            Vec3 p = pos + drift * (age * spread);
            float size = spread * 0.35f * (1.0f - 0.6f * age);
            blended.push_back({kSquare, billboardMatrix(p, camRot, size), Mat3{}, fx.color, 1.0f - age, false});
        }
    }

    void collect(SceneObject& o, Quat camRot, double time) {
        if (o.destroyed() || !o.activeInHierarchy()) return;
        if (animatedOutOfSight(o)) return;
        bool any = false;
        for (auto& c : o.components()) {
            Component* comp = c.get();
            if (dynamic_cast<Renderable*>(comp) || dynamic_cast<SpriteView*>(comp) ||
                dynamic_cast<ParticleEffect*>(comp)) {
                any = true;
                break;
            }
        }
        if (any) {
            const Transform& t = o.transform();
            Vec3 pos = t.position();
            Quat rot = t.rotation();
            Vec3 scale = t.lossyScale();
            // A shape on a wheel is the wheel: drawn where the suspension
            // holds it, steered and spinning; a cylinder lies along the axle.
            const WheelCollider* wheel = o.component<WheelCollider>();
            if (wheel && !wheel->running()) wheel = nullptr;
            Vec3 wheelPos = pos;
            Quat wheelRot = rot;
            if (wheel) {
                wheelPos = wheel->contactKnown() ? wheel->wheelCenter()
                                                 : pos - rot * Vec3::up() * wheel->suspensionLength();
                wheelRot = rot * Quat::axisAngle(Vec3::up(), wheel->steerAngle()) *
                           Quat::axisAngle(Vec3::right(), wheel->spinDegrees());
            }
            for (auto& c : o.components()) {
                if (!c->running()) continue;
                if (auto* r = dynamic_cast<Renderable*>(c.get())) {
                    if (wheel) {
                        Quat q = r->shape == "cylinder" ? wheelRot * Quat::axisAngle(Vec3::forward(), 90) : wheelRot;
                        addShape(r->shape, wheelPos, q, mul(scale, r->size), r->color);
                        continue;
                    }
                    addShape(r->shape, pos, rot, mul(scale, r->size), r->color, r->alpha);
                } else if (auto* s = dynamic_cast<SpriteView*>(c.get())) {
                    float size = s->size * maxAbs(scale);
                    opaque.push_back({kSquare, billboardMatrix(pos, camRot, size), Mat3{}, s->color, 1, false});
                } else if (auto* fx = dynamic_cast<ParticleEffect*>(c.get())) {
                    if (fx->playing && fx->emitting) addParticles(*fx, pos, scale, camRot, time);
                }
            }
        }
        for (SceneObject* child : o.children()) collect(*child, camRot, time);
    }

    void drawItem(const DrawItem& d) {
        gl.UniformMatrix4fv(uModel, 1, GL_FALSE, d.model.m);
        gl.UniformMatrix3fv(uNormal, 1, GL_FALSE, d.normal.m);
        gl.Uniform3f(uColor, d.color.x, d.color.y, d.color.z);
        gl.Uniform1f(uAlpha, d.alpha);
        gl.Uniform1f(uLit, d.lit ? 1.0f : 0.0f);
        const Mesh& m = meshes[d.mesh];
        gl.BindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
    }
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

std::string SceneRenderer::init(void* (*getProc)(const char*)) {
    GlFunctions& gl = impl_->gl;
#define RW_GL_LOAD(type, name)                                              \
    gl.name = reinterpret_cast<type>(getProc("gl" #name));                  \
    if (!gl.name) return "the OpenGL function gl" #name " is missing";
    RW_GL_FUNCTIONS(RW_GL_LOAD)
#undef RW_GL_LOAD
    std::string err = impl_->buildProgram();
    if (!err.empty()) return err;
    impl_->upload(kBox, boxMesh());
    impl_->upload(kSphere, sphereMesh());
    impl_->upload(kCylinder, cylinderMesh());
    impl_->upload(kRamp, rampMesh());
    impl_->upload(kSquare, squareMesh());
    return {};
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    Impl& im = *impl_;
    GlFunctions& gl = im.gl;
    Vec3 sky = skyColor(engine.skyMaterial());
    glViewport(0, 0, width, height);
    glClearColor(sky.x, sky.y, sky.z, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    CameraView* cam = engine.mainCamera();
    if (!cam || width <= 0 || height <= 0) return;
    const Transform& ct = cam->object().transform();
    Vec3 camPos = ct.position();
    Quat camRot = ct.rotation();
    Mat4 viewProj = perspectiveMatrix(cam->fov, float(width) / float(height), 0.3f, 3000.0f) *
                    viewMatrix(camPos, camRot);

    im.opaque.clear();
    im.blended.clear();
    for (SceneObject* root : engine.scene().roots()) im.collect(*root, camRot, engine.clock().time());

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    gl.UseProgram(im.program);
    gl.UniformMatrix4fv(im.uViewProj, 1, GL_FALSE, viewProj.m);
    gl.Uniform3f(im.uSky, sky.x, sky.y, sky.z);
    gl.Uniform3f(im.uCamPos, camPos.x, camPos.y, camPos.z);
    Vec3 sun = Vec3{-0.35f, 1.0f, -0.45f}.normalized();  // high, from the left and behind
    gl.Uniform3f(im.uSun, sun.x, sun.y, sun.z);
    for (const DrawItem& d : im.opaque) im.drawItem(d);

    if (!im.blended.empty()) {
        glEnable(GL_BLEND);
        gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const DrawItem& d : im.blended) im.drawItem(d);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    gl.BindVertexArray(0);
    gl.UseProgram(0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace rw
