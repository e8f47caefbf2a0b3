// The 3D pass. Each frame:
//   1. walk the scene once from its roots (an inactive object ends the walk
//      of its subtree) into draw items: unit shapes or mesh assets scaled
//      to the renderable's size times its object's world scale, each with a
//      bounding sphere; particle effects into one list of particles;
//   2. the sun's shadow map: the opaque items inside the sun's box around
//      the focus (the car, or what the camera looks at) into a depth map,
//      kept from frame to frame and redrawn only where moving casters
//      were and are (engine/render/shadow_cache.h);
//   3. the view: opaque items inside the camera's volume and not faded
//      to a speck by the fog, near first, round shapes that are small on
//      screen with their coarse meshes; then the sky where nothing was drawn; then blended items (glass, the
//      beam, contact shadows) far to near, then the particles;
//   4. the view is drawn into a texture at the quality's fraction of the
//      window's size (engine/render/render_budget.h) and copied, scaled up,
//      into the window's framebuffer, or drawn multisampled at full size
//      and resolved; the UI follows at full size.
// The window has no depth buffer and the copy is one window-aligned
// textured rectangle from a BGRA texture: a software rasteriser (Mesa's)
// copies that on its 8-bit "linear" path for about half of what its
// general pixel pipeline costs (engine/window/window_session.cpp).
// Meshes are wound clockwise seen from outside (engine/render/render_mesh.h),
// so back faces are culled with front faces clockwise.

#include "engine/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/camera_view.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/mesh_asset.h"
#include "engine/render/material_library.h"
#include "engine/render/particle_look.h"
#include "engine/render/render_budget.h"
#include "engine/render/render_mesh.h"
#include "engine/render/shadow_cache.h"
#include "engine/render/sky_look.h"
#include "engine/render/static_batches.h"
#include "engine/render/view_volume.h"
#include "engine/safe_file.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "engine/vehicle_look.h"
#include "engine/visual/atmosphere.h"
#include "engine/visual/particle_effect.h"
#include "engine/visual/renderable.h"
#include "engine/visual/sprite_view.h"
#include "engine/window/gl_functions_impl.h"
#include "engine/window/scene_shaders.h"
#include "engine/window/visibility.h"
#include "engine/window_math.h"

namespace rw {

namespace {

constexpr float kNear = 0.4f, kFar = 3000.0f;
constexpr int kTextureSize = 256;
constexpr int kSkyGridX = 16, kSkyGridY = 10;  // the sky's cells over the screen

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    float radius = 0.87f;  // of the unit shape's bounding sphere
    RenderMesh cpu;        // what was uploaded, for merging still pieces (not kept for merged meshes)
    const GpuMesh* coarse = nullptr;  // the same shape in fewer triangles, for far away
};

// The round shapes come coarse too: their outline within a few tenths of a
// pixel of the fine one's at kCoarsePixels of radius (engine/render/render_budget.h).
enum MeshId { kBox, kSphere, kCylinder, kRamp, kSquare, kSphereCoarse, kCylinderCoarse, kMeshCount };

struct DrawItem {
    const GpuMesh* mesh = nullptr;
    const GpuMesh* shown = nullptr;  // the mesh the view draws: `mesh` or, far away, its coarse one
    float coarseSize = 0;            // the largest radius drawn coarser by `mesh->coarse`
    Mat4 model;
    Mat3 normal;
    Vec3 color;
    Vec3 texScale{1, 1, 1};
    Vec3 texOffset{0, 0, 4};  // x, y scroll; z metres per tile
    Vec3 centre;
    float radius = 1;
    float alpha = 1;
    int material = 0;
    int layer = 0;
    bool lit = true, soft = false, casts = true;
    bool mirrored = false;  // an odd number of negative scale axes turns the winding over
    float depth = 0;  // distance from the camera, for blending order
    int batch = 0;    // the merged mesh it draws (0: none)
    const void* owner = nullptr;  // the renderable drawing it, and which of its parts
    int part = 0;
};

Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float maxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }
// A sprite model's second colour: near white on a dark or saturated body, dark on a pale one.
Vec3 labelColour(Vec3 body) {
    float luma = 0.3f * body.x + 0.59f * body.y + 0.11f * body.z;
    return luma > 0.75f ? Vec3{0.1f, 0.12f, 0.2f} : Vec3{0.96f, 0.96f, 0.93f};
}
Vec3 absv(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Coplanar tops (a road laid over a pad, a kerb on the road) would fight
// for depth. Each surface is pulled towards the camera by its rank: its
// material's layer first, then its footprint (the smaller piece lies on
// the larger one), in steps of a quarter octave of area.
constexpr int kMaxLayer = 4, kFootprintSteps = 16;
// Larger results lie nearer the camera. A footprint of 1 by 1 gives (18 - 0) * 0.75 = 13.5, so
// step 13; 2 by 2 gives 12 and so lies under it. Areas of a quarter or less share step 15. A layer
// outweighs any footprint because it counts for 16 steps: layer 1 starts at 16, above layer 0's
// highest rank of 15.
int depthRank(int layer, Vec3 extents) {
    // The floor keeps log2 finite for a shape with no width or depth, such as an upright sheet.
    float area = std::max(std::fabs(extents.x * extents.z), 1e-4f);
    int step = std::clamp(int((18.0f - std::log2(area)) * 0.75f), 0, kFootprintSteps - 1);
    return std::min(layer, kMaxLayer) * kFootprintSteps + step;
}

RenderBudget budgetFor(RenderQuality q) {
    const char* ms = std::getenv("RW_MSAA");
    return renderBudget(q, ms ? std::atoi(ms) : 0);
}

// Uniform locations of the surface program.
struct SurfaceUniforms {
    GLint viewProj, model, normal, shadow, texScale, texOffset, tex, shadowMap, color, tintGain, alpha, lit, specular,
        emissive, softEdge, camPos, toSun, sunColor, zenith, horizon, ground, fogAmbient;
};

}  // namespace

constexpr int kSurfacePrograms = int(std::size(shaders::kSurfaceVariants));

struct SceneRenderer::Impl {
    GlFunctions gl;
    GLuint surface[kSurfacePrograms] = {}, depthProg = 0, skyProg = 0, particleProg = 0;
    SurfaceUniforms su[kSurfacePrograms]{};
    GLint depthViewProj = -1, depthModel = -1;
    GLint skyFwd = -1, skyRight = -1, skyUp = -1, skyClouds = -1, skyZenith = -1, skyHorizon = -1, skyGround = -1,
          skyToSun = -1, skySunColor = -1, skySunCloudsTime = -1, skyGrid = -1;
    GLint partViewProj = -1, partCamPos = -1, partHorizon = -1, partFog = -1;
    GpuMesh unit[kMeshCount];
    std::map<std::string, std::unique_ptr<GpuMesh>> assets;  // null entry: the asset could not be read
    StaticBatcher batcher;
    std::map<int, GpuMesh> merged, mergedCoarse;  // by the batcher's id
    std::vector<bool> covered;
    std::vector<MergedMesh> built;
    std::vector<int> freed;
    std::vector<size_t> offered;
    std::vector<GLuint> textures;
    std::vector<float> tintGains;
    std::vector<MaterialLook> looks;
    GLuint cloudTexture = 0, emptyVao = 0, partVao = 0, partVbo = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowSize = 0;
    ShadowCache shadowCache;
    // How each caster in the shadow map looked last frame (by what draws
    // it) and for how many frames it has looked so, to tell the still from
    // the moving; and this frame's.
    struct CasterLook {
        uint64_t look = 0;
        int frames = 0;
    };
    std::unordered_map<uint64_t, CasterLook> casterLooks, casterLooksNow;
    std::vector<const DrawItem*> casters;
    GLuint msFbo = 0, msColor = 0, msDepth = 0;
    int msW = 0, msH = 0, msSamples = 0;
    GLuint aaFbo = 0, aaColor = 0, aaDepth = 0, scaleProg = 0;
    GLint scaleScene = -1;
    int aaW = 0, aaH = 0;
    // The quality in force for the current frame; the particle code reads it from here, so
    // drawFrame settles it before collecting.
    RenderQuality quality = RenderQuality::High;
    std::optional<RenderQuality> qualityOverride;
    Stats stats;

    std::vector<DrawItem> items;
    std::vector<Particle> particles;
    std::vector<float> particleVerts;
    std::vector<AirLook> airs;  // of the running Atmospheres, in scene order
    bool frontCcw = false;
    // The driven car's last landing, for its dust.
    struct Landing {
        ObjectRef car;
        // A negative airborneSince means the car is on the ground. The far past in "at" means no
        // landing yet, so no dust is due.
        double airborneSince = -1, at = -1e9;
        Vec3 where;
    } landing;
    std::string assetsDir;
    AssetCache* assetCache = nullptr;  // the engine's, set with assetsDir
    // The game's effects (assets/particles.json), read when assetsDir is set.
    ParticleLooks particleLooks;
    std::string looksDir;

    ~Impl() {
        if (!gl.DeleteBuffers) return;
        auto freeMesh = [&](GpuMesh& m) {
            if (m.vbo) gl.DeleteBuffers(1, &m.vbo);
            if (m.ibo) gl.DeleteBuffers(1, &m.ibo);
            if (m.vao) gl.DeleteVertexArrays(1, &m.vao);
        };
        for (GpuMesh& m : unit) freeMesh(m);
        for (auto& [name, m] : assets)
            if (m) freeMesh(*m);
        for (auto& [id, m] : merged) freeMesh(m);
        for (auto& [id, m] : mergedCoarse) freeMesh(m);
        if (!textures.empty()) glDeleteTextures(GLsizei(textures.size()), textures.data());
        if (cloudTexture) glDeleteTextures(1, &cloudTexture);
        if (shadowTex) glDeleteTextures(1, &shadowTex);
        if (shadowFbo) gl.DeleteFramebuffers(1, &shadowFbo);
        freeMultisample();
        freePostTarget();
        if (partVbo) gl.DeleteBuffers(1, &partVbo);
        if (partVao) gl.DeleteVertexArrays(1, &partVao);
        if (emptyVao) gl.DeleteVertexArrays(1, &emptyVao);
        for (GLuint p : surface)
            if (p) gl.DeleteProgram(p);
        for (GLuint p : {depthProg, skyProg, particleProg, scaleProg})
            if (p) gl.DeleteProgram(p);
    }

    void freePostTarget() {
        if (aaFbo) gl.DeleteFramebuffers(1, &aaFbo);
        if (aaColor) glDeleteTextures(1, &aaColor);
        if (aaDepth) gl.DeleteRenderbuffers(1, &aaDepth);
        // Zeroed names make a second call harmless and tell ensurePostTarget that there is no
        // target to reuse.
        aaFbo = aaColor = aaDepth = 0;
        aaW = aaH = 0;
    }

    // The view drawn into a texture, to be copied into the window; false
    // when it cannot be had. Its texels are BGRA (an unsized format with
    // BGRA data picks it), which the software rasteriser's fast copy needs.
    bool ensurePostTarget(int w, int h) {
        if (aaFbo && aaW == w && aaH == h) return true;
        freePostTarget();
        glGenTextures(1, &aaColor);
        glBindTexture(GL_TEXTURE_2D, aaColor);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        gl.GenRenderbuffers(1, &aaDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, aaDepth);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, 0, GL_DEPTH_COMPONENT24, w, h);
        gl.GenFramebuffers(1, &aaFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, aaFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, aaColor, 0);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, aaDepth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            freePostTarget();
            return false;
        }
        aaW = w;
        aaH = h;
        return true;
    }

    void freeMultisample() {
        if (msFbo) gl.DeleteFramebuffers(1, &msFbo);
        if (msColor) gl.DeleteRenderbuffers(1, &msColor);
        if (msDepth) gl.DeleteRenderbuffers(1, &msDepth);
        msFbo = msColor = msDepth = 0;
        msW = msH = msSamples = 0;
    }

    // Returns an empty string on success, else GL's log, cut to fit the 1024-byte buffer with its
    // terminating zero.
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

    // `defines` go after the fragment shader's first line (its #version).
    std::string program(const char* vsSrc, const char* fsSrc, GLuint& out, const char* defines = "") {
        GLuint vs = 0, fs = 0;
        std::string fsFull = fsSrc;
        fsFull.insert(fsFull.find('\n') + 1, defines);
        std::string err = compile(GL_VERTEX_SHADER, vsSrc, vs);
        if (err.empty()) err = compile(GL_FRAGMENT_SHADER, fsFull.c_str(), fs);
        if (!err.empty()) return err;
        out = gl.CreateProgram();
        gl.AttachShader(out, vs);
        gl.AttachShader(out, fs);
        gl.LinkProgram(out);
        gl.DeleteShader(vs);
        gl.DeleteShader(fs);
        GLint ok = 0;
        gl.GetProgramiv(out, GL_LINK_STATUS, &ok);
        if (ok) return {};
        char log[1024] = {};
        gl.GetProgramInfoLog(out, sizeof log, nullptr, log);
        return std::string("shader does not link: ") + log;
    }

    std::string buildPrograms() {
        std::string err;
        for (int v = 0; v < kSurfacePrograms && err.empty(); ++v)
            err = program(shaders::kSurfaceVertex, shaders::kSurfaceFragment, surface[v], shaders::kSurfaceVariants[v]);
        if (err.empty()) err = program(shaders::kDepthVertex, shaders::kDepthFragment, depthProg);
        if (err.empty()) err = program(shaders::kSkyVertex, shaders::kSkyFragment, skyProg);
        if (err.empty()) err = program(shaders::kParticleVertex, shaders::kParticleFragment, particleProg);
        if (err.empty()) err = program(shaders::kScreenVertex, shaders::kScaleUpFragment, scaleProg);
        if (!err.empty()) return err;
        auto u = [&](GLuint p, const char* name) { return gl.GetUniformLocation(p, name); };
        for (int v = 0; v < kSurfacePrograms; ++v) {
            const GLuint s = surface[v];
            su[v] = {u(s, "uViewProj"),  u(s, "uModel"),     u(s, "uNormal"),    u(s, "uShadow"),   u(s, "uTexScale"),
                     u(s, "uTexOffset"), u(s, "uTex"),       u(s, "uShadowMap"), u(s, "uColor"),    u(s, "uTintGain"),
                     u(s, "uAlpha"),     u(s, "uLit"),       u(s, "uSpecular"),  u(s, "uEmissive"), u(s, "uSoftEdge"),
                     u(s, "uCamPos"),    u(s, "uToSun"),     u(s, "uSunColor"),  u(s, "uZenith"),   u(s, "uHorizon"),
                     u(s, "uGround"),    u(s, "uFogAmbient")};
        }
        depthViewProj = u(depthProg, "uViewProj");
        depthModel = u(depthProg, "uModel");
        skyFwd = u(skyProg, "uFwd");
        skyRight = u(skyProg, "uRight");
        skyUp = u(skyProg, "uUp");
        skyClouds = u(skyProg, "uClouds");
        skyZenith = u(skyProg, "uZenith");
        skyHorizon = u(skyProg, "uHorizon");
        skyGround = u(skyProg, "uGround");
        skyToSun = u(skyProg, "uToSun");
        skySunColor = u(skyProg, "uSunColor");
        skySunCloudsTime = u(skyProg, "uSunCloudsTime");
        skyGrid = u(skyProg, "uGrid");
        scaleScene = u(scaleProg, "uScene");
        partViewProj = u(particleProg, "uViewProj");
        partCamPos = u(particleProg, "uCamPos");
        partHorizon = u(particleProg, "uHorizon");
        partFog = u(particleProg, "uFog");
        return {};
    }

    void upload(GpuMesh& m, const RenderMesh& b) {
        gl.GenVertexArrays(1, &m.vao);
        gl.BindVertexArray(m.vao);
        gl.GenBuffers(1, &m.vbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.verts.size() * sizeof(RenderVertex)), b.verts.data(),
                      GL_STATIC_DRAW);
        gl.GenBuffers(1, &m.ibo);
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(b.idx.size() * sizeof(uint32_t)), b.idx.data(),
                      GL_STATIC_DRAW);
        const GLsizei stride = sizeof(RenderVertex);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(RenderVertex, p)));
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(RenderVertex, n)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(RenderVertex, uvw)));
        gl.EnableVertexAttribArray(3);
        gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<const void*>(offsetof(RenderVertex, axis)));
        gl.BindVertexArray(0);
        m.count = GLsizei(b.idx.size());
        m.cpu = b;
        float r = 0;
        for (const RenderVertex& v : b.verts) r = std::max(r, Vec3{v.p[0], v.p[1], v.p[2]}.length());
        m.radius = r;
    }

    GLuint texture(const TextureImage& img, bool repeat) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.size, img.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
        gl.GenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return t;
    }

    void buildTextures() {
        const auto& names = materialNames();
        // Pushing in id order keeps the three lists aligned with the ids that materialLook reports
        // and push() stores in its items.
        for (size_t id = 0; id < names.size(); ++id) {
            TextureImage img = makeMaterialTexture(int(id), kTextureSize);
            textures.push_back(texture(img, true));
            tintGains.push_back(img.tintGain);
            looks.push_back(materialLook(names[id]));
        }
        cloudTexture = texture(makeCloudTexture(kTextureSize), true);
    }

    // True when the map was made anew (its texels are not the last frame's).
    bool ensureShadowMap(int size) {
        if (shadowSize == size) return false;
        if (!shadowTex) glGenTextures(1, &shadowTex);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        if (!shadowFbo) gl.GenFramebuffers(1, &shadowFbo);
        gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        shadowSize = size;
        return true;
    }

    // The multisampled target for this size, or false to draw straight
    // into the window (no anti-aliasing asked for, or none to be had).
    bool ensureMultisample(int w, int h, int samples) {
        if (samples <= 1) {
            freeMultisample();
            return false;
        }
        if (msFbo && msW == w && msH == h && msSamples == samples) return true;
        freeMultisample();
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        // GL rejects storage with more samples than it supports, so asking for 8 where the limit
        // is 4 gives 4. A limit of 1 or less means no multisampling.
        samples = std::min(samples, int(maxSamples));
        if (samples <= 1) return false;
        gl.GenFramebuffers(1, &msFbo);
        gl.GenRenderbuffers(1, &msColor);
        gl.GenRenderbuffers(1, &msDepth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, msColor);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        gl.BindRenderbuffer(GL_RENDERBUFFER, msDepth);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        gl.BindFramebuffer(GL_FRAMEBUFFER, msFbo);
        // Colour and depth must have the same sample count, or the framebuffer is incomplete.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth);
        bool ok = gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!ok) {
            freeMultisample();
            return false;
        }
        msW = w;
        msH = h;
        msSamples = samples;
        return true;
    }

    const GpuMesh* meshAsset(const std::string& name) {
        auto it = assets.find(name);
        if (it != assets.end()) return it->second.get();
        std::shared_ptr<const MeshData> data;
        std::unique_ptr<GpuMesh> m;
        if (!name.empty() && assetCache && loadMeshAsset(*assetCache, assetsDir, name, data).empty() && data) {
            m = std::make_unique<GpuMesh>();
            upload(*m, meshFromData(*data));
        }
        return (assets[name] = std::move(m)).get();
    }

    void push(const GpuMesh* mesh, Vec3 pos, Quat rot, Vec3 extents, const Renderable& r, const MaterialLook& look,
              bool contactShadow, int part = 0) {
        DrawItem d;
        d.mesh = mesh;
        d.owner = &r;
        d.part = part;
        d.model = modelMatrix(pos, rot, extents);
        d.normal = normalMatrix(rot, extents);
        d.color = r.color;
        d.texScale = absv(extents);
        d.texOffset = {r.textureOffset.x, r.textureOffset.y, look.metresPerTile};
        d.centre = pos;
        d.radius = mesh->radius * maxAbs(extents);
        d.coarseSize = d.radius;
        d.material = look.id;
        d.layer = depthRank(look.layer, extents);
        d.alpha = look.alpha * std::clamp(r.alpha, 0.0f, 1.0f);
        d.mirrored = extents.x * extents.y * extents.z < 0;
        if (contactShadow) {
            // The authored shadow under a car: a soft dark patch on the ground.
            d.alpha = 0.45f;
            d.lit = false;
            d.soft = true;
            d.color = {0, 0, 0};
            d.layer = depthRank(kMaxLayer, extents);  // over the road it lies on
        }
        d.casts = d.alpha >= 1 && look.emissive < 1;
        items.push_back(d);
    }

    void addShape(const Renderable& r, Vec3 pos, Quat rot, Vec3 extents, bool contactShadow) {
        MaterialLook look = materialLook(r.material.name);
        const std::string& shape = r.shape;
        if (shape == "sphere") {
            push(&unit[kSphere], pos, rot, extents, r, look, false);
        } else if (shape == "cylinder") {
            push(&unit[kCylinder], pos, rot, extents, r, look, false);
        } else if (shape == "ramp") {
            push(&unit[kRamp], pos, rot, extents, r, look, false);
        } else if (shape == "mesh") {
            const GpuMesh* m = meshAsset(r.mesh);
            push(m ? m : &unit[kBox], pos, rot, extents, r, look, false);
        } else if (shape == "capsule") {
            // Round ends of the smaller horizontal extent, the rest straight.
            float d = std::min(std::fabs(extents.x), std::fabs(extents.z));
            float straight = std::max(0.0f, std::fabs(extents.y) - d);
            Vec3 cap{extents.x, std::min(d, std::fabs(extents.y)), extents.z};
            Vec3 up = rot * Vec3::up() * (straight * 0.5f);
            if (straight > 0) push(&unit[kCylinder], pos, rot, {extents.x, straight, extents.z}, r, look, false);
            push(&unit[kSphere], pos + up, rot, cap, r, look, false, 1);
            push(&unit[kSphere], pos - up, rot, cap, r, look, false, 2);
        } else {
            push(&unit[kBox], pos, rot, extents, r, look, contactShadow);
        }
    }

    void addParticles(const ParticleEffect& fx, const SceneObject& o, Vec3 camPos, double time,
                      const VehicleLook* car) {
        const ParticleLook* look = particleLooks.find(fx.kind);
        if (!look) return;
        ParticleSource src;
        const Transform& t = o.transform();
        src.pos = t.position();
        src.color = fx.color;
        src.spread = maxAbs(t.lossyScale());
        src.seed = uint32_t(fx.sequence());
        src.camera = camPos;
        if (fx.atDrivenCar) {
            if (!car) return;
            const Transform& ct = car->carObject().transform();
            src.pos = ct.position() + ct.rotation() * car->exhaustOffset();
            src.back = -ct.forward();
            src.side = ct.right();
            if (look->whileBoosting && !car->nitroBurning()) return;
        }
        emitParticles(*look, src, time, budgetFor(quality).particleDensity, particles);
    }

    void collect(SceneObject& o, double time, const VehicleLook* car, Vec3 camPos) {
        if (o.destroyed() || !o.activeInHierarchy()) return;
        if (animatedOutOfSight(o)) return;
        bool any = false;
        for (auto& c : o.components()) {
            Component* comp = c.get();
            if (dynamic_cast<Renderable*>(comp) || dynamic_cast<SpriteView*>(comp) ||
                dynamic_cast<ParticleEffect*>(comp) || dynamic_cast<Atmosphere*>(comp)) {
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
            Vec3 wheelPos = pos;
            Quat wheelRot = rot;
            bool wheel = false;
            for (auto& c : o.components())
                if (auto* w = dynamic_cast<const WheelLook*>(c.get())) {
                    wheel = w->drawnPose(pos, rot, wheelPos, wheelRot);
                    break;
                }
            bool contactShadow = o.tag() == "shadow";
            for (auto& c : o.components()) {
                if (!c->running()) continue;
                if (auto* r = dynamic_cast<Renderable*>(c.get())) {
                    if (wheel) {
                        Quat q = r->shape == "cylinder" ? wheelRot * Quat::axisAngle(Vec3::forward(), 90) : wheelRot;
                        addShape(*r, wheelPos, q, mul(scale, r->size), false);
                        continue;
                    }
                    addShape(*r, pos, rot, mul(scale, r->size), contactShadow);
                } else if (auto* s = dynamic_cast<SpriteView*>(c.get())) {
                    // A sprite with a model of its own ("sprite_<name>") is that model, turning,
                    // with its part in a second colour ("sprite_<name>_label") where it has one.
                    if (const GpuMesh* m = s->sprite.empty() ? nullptr : meshAsset("sprite_" + s->sprite)) {
                        Renderable look;
                        look.color = s->color;
                        float k = s->size * maxAbs(scale);
                        Quat turn = Quat::axisAngle(Vec3::up(), float(std::fmod(time * 90.0, 360.0)));
                        push(m, pos, turn, {k, k, k}, look, materialLook(""), false);
                        items.back().owner = s;
                        if (const GpuMesh* label = meshAsset("sprite_" + s->sprite + "_label")) {
                            look.color = labelColour(s->color);
                            push(label, pos, turn, {k, k, k}, look, materialLook(""), false, 1);
                            items.back().owner = s;
                        }
                        continue;
                    }
                    Particle p;
                    p.pos = pos;
                    p.size = s->size * maxAbs(scale);
                    p.r = s->color.x, p.g = s->color.y, p.b = s->color.z;
                    p.hard = true;
                    particles.push_back(p);
                } else if (auto* fx = dynamic_cast<ParticleEffect*>(c.get())) {
                    if (fx->playing && fx->emitting) addParticles(*fx, o, camPos, time, car);
                } else if (auto* a = dynamic_cast<Atmosphere*>(c.get())) {
                    airs.push_back({a->fogColor, a->tint, a->density, a->groundLight, a->sunDisc, a->clouds});
                }
            }
        }
        for (SceneObject* child : o.children()) collect(*child, time, car, camPos);
    }

    // The looks' effects at the driven car's wheels while they slide
    // (handbrake, hard braking), and where it lands after a jump.
    void addCarEffects(const VehicleLook& car, double time) {
        const float density = budgetFor(quality).particleDensity;
        const ParticleLook* slide = particleLooks.find(particleLooks.slidingWheels);
        const ParticleLook* land = particleLooks.find(particleLooks.landing);
        const float kmh = std::fabs(car.speedKmh());
        bool anyGrounded = false;
        for (int index = 1; index <= VehicleLook::kWheels; ++index) {
            const WheelLook* w = car.wheelLook(index - 1);
            if (!w || !w->wheelRunning() || !w->onGround()) continue;
            anyGrounded = true;
            bool sliding = (car.handbrakeHeld() && kmh > 15 && !w->frontWheel()) || (car.brakeAmount() > 0.5f && kmh > 30);
            if (!sliding || !slide) continue;
            ParticleSource src;
            src.pos = w->groundPoint();
            src.seed = uint32_t(index) * 977u;
            emitParticles(*slide, src, time, density * 0.5f, particles);
        }
        if (landing.car != car.carObject().ref()) landing = {car.carObject().ref(), -1, -1e9, {}};
        if (!anyGrounded) {
            if (landing.airborneSince < 0) landing.airborneSince = time;
        } else {
            if (landing.airborneSince >= 0 && time - landing.airborneSince > 0.35) {
                landing.at = time;
                landing.where = car.carObject().transform().position() - Vec3{0, 0.5f, 0};
            }
            landing.airborneSince = -1;
        }
        const double since = time - landing.at;
        const double lasts = particleLooks.landingSeconds;
        if (land && since >= 0 && since < lasts) {
            size_t first = particles.size();
            ParticleSource src;
            src.pos = landing.where;
            src.seed = 4242;
            emitParticles(*land, src, since, density, particles);
            for (size_t i = first; i < particles.size(); ++i) particles[i].a *= float(1 - since / lasts);
        }
    }

    // Still opaque pieces drawn by merged meshes (engine/render/static_batches.h):
    // the pieces covered leave the frame's items, the merged meshes join it.
    void mergeStillPieces() {
        batcher.begin();
        offered.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            const DrawItem& d = items[i];
            if (d.alpha < 1 || d.soft || !d.owner || d.mesh->cpu.verts.empty()) continue;
            BatchPiece p;
            p.owner = d.owner;
            p.part = d.part;
            p.mesh = &d.mesh->cpu;
            p.coarse = d.mesh->coarse ? &d.mesh->coarse->cpu : nullptr;
            p.model = d.model;
            p.normal = d.normal;
            p.texScale = d.texScale;
            p.texOffset = d.texOffset;
            p.color = d.color;
            p.centre = d.centre;
            p.material = d.material;
            p.layer = d.layer;
            p.lit = d.lit;
            p.casts = d.casts;
            p.mirrored = d.mirrored;
            batcher.offer(p);
            offered.push_back(i);
        }
        batcher.settle(covered, built, freed);
        auto freeMesh = [&](GpuMesh& m) {
            gl.DeleteBuffers(1, &m.vbo);
            gl.DeleteBuffers(1, &m.ibo);
            gl.DeleteVertexArrays(1, &m.vao);
        };
        for (int id : freed)
            for (auto* meshes : {&merged, &mergedCoarse})
                if (auto it = meshes->find(id); it != meshes->end()) {
                    freeMesh(it->second);
                    meshes->erase(it);
                }
        for (const MergedMesh& m : built) {
            GpuMesh& g = merged[m.id];
            upload(g, m.mesh);
            g.cpu = {};
            if (m.coarse.idx.empty()) continue;
            GpuMesh& c = mergedCoarse[m.id];
            upload(c, m.coarse);
            c.cpu = {};
            g.coarse = &c;
        }
        std::vector<bool> drop(items.size(), false);
        for (size_t k = 0; k < offered.size(); ++k) drop[offered[k]] = covered[k];
        size_t out = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (!drop[i]) items[out++] = items[i];
        items.resize(out);
        for (int id : batcher.live()) {
            const MergedMesh* m = batcher.find(id);
            auto g = merged.find(id);
            if (!m || g == merged.end()) continue;
            DrawItem d;
            d.mesh = &g->second;
            d.coarseSize = m->coarseSize;
            d.batch = id;
            d.color = m->color;
            d.texOffset = {0, 0, 1};
            d.centre = m->centre;
            d.radius = m->radius;
            d.material = m->material;
            d.layer = m->layer;
            d.lit = m->lit;
            d.casts = m->casts;
            items.push_back(d);
        }
        stats.merged = int(batcher.live().size());
    }

    void drawMesh(const DrawItem& d, const GpuMesh& m) {
        if (d.mirrored != frontCcw) {
            frontCcw = d.mirrored;
            glFrontFace(frontCcw ? GL_CCW : GL_CW);
        }
        gl.BindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += m.count / 3;
    }

    // What the surface draws of a frame have bound so far.
    struct Bound {
        int program = -1, material = -1, layer = -1;
    };

    void drawSurface(const DrawItem& d, int program, Bound& bound) {
        if (program != bound.program) {
            bound.program = program;
            bound.material = -1;  // the material's uniforms are the program's own
            gl.UseProgram(surface[program]);
        }
        const SurfaceUniforms& su = this->su[program];
        if (d.material != bound.material) {
            bound.material = d.material;
            const MaterialLook& look = looks[size_t(d.material)];
            glBindTexture(GL_TEXTURE_2D, textures[size_t(d.material)]);
            gl.Uniform1f(su.tintGain, tintGains[size_t(d.material)]);
            gl.Uniform2f(su.specular, look.specular, look.shininess);
            gl.Uniform1f(su.emissive, look.emissive);
        }
        if (d.layer != bound.layer) {
            bound.layer = d.layer;
            if (d.layer > 0) {
                glEnable(GL_POLYGON_OFFSET_FILL);
                glPolygonOffset(-0.05f * float(d.layer), -4.0f * float(d.layer));
            } else {
                glDisable(GL_POLYGON_OFFSET_FILL);
            }
        }
        gl.UniformMatrix4fv(su.model, 1, GL_FALSE, d.model.m);
        gl.UniformMatrix3fv(su.normal, 1, GL_FALSE, d.normal.m);
        gl.Uniform3f(su.color, d.color.x, d.color.y, d.color.z);
        gl.Uniform3f(su.texScale, d.texScale.x, d.texScale.y, d.texScale.z);
        gl.Uniform3f(su.texOffset, d.texOffset.x, d.texOffset.y, d.texOffset.z);
        gl.Uniform1f(su.alpha, d.alpha);
        gl.Uniform1f(su.lit, d.lit ? 1.0f : 0.0f);
        gl.Uniform1f(su.softEdge, d.soft ? 1.0f : 0.0f);
        drawMesh(d, d.shown ? *d.shown : *d.mesh);
    }

    void drawParticles(const Mat4& viewProj, Quat camRot, Vec3 camPos, const SkyLook& sky) {
        if (particles.empty()) return;
        Vec3 right = camRot * Vec3::right(), up = camRot * Vec3::up();
        particleVerts.clear();
        particleVerts.reserve(particles.size() * 6 * 10);
        static const float kCorners[6][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f},
                                             {-0.5f, -0.5f}, {0.5f, 0.5f},  {0.5f, -0.5f}};
        for (const Particle& p : particles)
            for (const auto& c : kCorners) {
                Vec3 v = p.pos + right * (c[0] * p.size) + up * (c[1] * p.size);
                particleVerts.insert(particleVerts.end(),
                                     {v.x, v.y, v.z, p.r, p.g, p.b, p.a, c[0], c[1], p.hard ? 1.0f : 0.0f});
            }
        gl.UseProgram(particleProg);
        gl.UniformMatrix4fv(partViewProj, 1, GL_FALSE, viewProj.m);
        gl.Uniform3f(partCamPos, camPos.x, camPos.y, camPos.z);
        gl.Uniform3f(partHorizon, sky.horizon.x, sky.horizon.y, sky.horizon.z);
        gl.Uniform1f(partFog, sky.fogDensity);
        gl.BindVertexArray(partVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, partVbo);
        gl.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(particleVerts.size() * sizeof(float)), particleVerts.data(),
                      GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(particleVerts.size() / 10));
        ++stats.drawCalls;
        stats.triangles += long(particleVerts.size() / 30);
    }

    // Records the particle layout once: attribute 0 at float 0, 1 at float 3 and 2 at float 7. The
    // buffer has no storage until the first drawParticles call with something to draw.
    void makeParticleBuffer() {
        gl.GenVertexArrays(1, &partVao);
        gl.BindVertexArray(partVao);
        gl.GenBuffers(1, &partVbo);
        gl.BindBuffer(GL_ARRAY_BUFFER, partVbo);
        const GLsizei stride = 10 * sizeof(float);
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(7 * sizeof(float)));
        gl.BindVertexArray(0);
        // A vertex array without attributes. Core OpenGL needs one bound even for the sky and FXAA
        // triangles, which take no vertex data.
        gl.GenVertexArrays(1, &emptyVao);
    }

    // One frame, in the order of the note at the top of this file.
    struct FrameView {
        RenderBudget budget;
        int width = 0, height = 0;
        Vec3 camPos, camFwd;
        Quat camRot;
        float fov = 60, aspect = 1, far = kFar;
        double time = 0;
        SkyLook sky;
        Mat4 viewProj, shadowVP;
    };
    struct Target {
        enum Kind { Window, Scaled, Multisampled } kind = Window;
        PixelSize size;
    };
    void drawFrame(Engine& engine, int width, int height);
    void readLooks(Engine& engine);
    FrameView gather(Engine& engine, const CameraView& cam, int width, int height);
    void drawShadowMap(const FrameView& f);
    Target beginView(const FrameView& f);
    void sortVisible(const FrameView& f, std::vector<const DrawItem*>& opaque, std::vector<const DrawItem*>& blended);
    void useSurfacePrograms(const FrameView& f);
    void drawOpaque(const FrameView& f, const std::vector<const DrawItem*>& opaque);
    void drawSky(const FrameView& f);
    void drawBlended(const FrameView& f, const std::vector<const DrawItem*>& blended);
    void finishView(const FrameView& f, const Target& t);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr must see the whole type to delete it.
SceneRenderer::~SceneRenderer() = default;

std::string SceneRenderer::init(void* (*getProc)(const char*)) {
    Impl& im = *impl_;
    std::string missing = im.gl.load(getProc);
    if (!missing.empty()) return "the OpenGL function " + missing + " is missing";
    std::string err = im.buildPrograms();
    if (!err.empty()) return err;
    im.upload(im.unit[kBox], unitBox());
    im.upload(im.unit[kSphere], unitSphere(12, 18));
    im.upload(im.unit[kCylinder], unitCylinder(20));
    im.upload(im.unit[kSphereCoarse], unitSphere(6, 10));
    im.upload(im.unit[kCylinderCoarse], unitCylinder(10));
    im.unit[kSphere].coarse = &im.unit[kSphereCoarse];
    im.unit[kCylinder].coarse = &im.unit[kCylinderCoarse];
    im.upload(im.unit[kRamp], unitRamp());
    im.upload(im.unit[kSquare], unitSquare());
    im.buildTextures();
    im.makeParticleBuffer();
    return {};
}

// Takes effect at the next draw; an empty value returns to the configured quality.
void SceneRenderer::overrideQuality(std::optional<RenderQuality> q) { impl_->qualityOverride = q; }
SceneRenderer::Stats SceneRenderer::lastStats() const { return impl_->stats; }

void SceneRenderer::draw(Engine& engine, int width, int height) { impl_->drawFrame(engine, width, height); }

void SceneRenderer::Impl::readLooks(Engine& engine) {
    looksDir = assetsDir;
    particleLooks = {};
    const std::string path = (std::filesystem::path(assetsDir) / "particles.json").string();
    FileRead f = readFileLimited(path, kMaxLooksFileBytes);
    std::string err = f.ok() ? readParticleLooks(f.bytes, particleLooks) : f.error;
    if (!err.empty()) engine.log().write("Particle effects not read, none drawn: " + (f.ok() ? path + ": " : "") + err);
}

void SceneRenderer::Impl::drawFrame(Engine& engine, int width, int height) {
    quality = qualityOverride.value_or(engine.config().settings().quality);
    assetsDir = engine.options().assetsDir;
    assetCache = &engine.assets();
    if (looksDir != assetsDir) readLooks(engine);
    stats = {};
    CameraView* cam = engine.mainCamera();
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!cam || width <= 0 || height <= 0) {
        SkyLook sky = skyLookFor(engine.skyMaterial());
        glViewport(0, 0, std::max(width, 0), std::max(height, 0));
        glClearColor(sky.horizon.x, sky.horizon.y, sky.horizon.z, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    FrameView f = gather(engine, *cam, width, height);
    drawShadowMap(f);
    const Target target = beginView(f);
    std::vector<const DrawItem*> opaque, blended;
    sortVisible(f, opaque, blended);
    drawOpaque(f, opaque);
    drawSky(f);
    drawBlended(f, blended);
    finishView(f, target);
}

SceneRenderer::Impl::FrameView SceneRenderer::Impl::gather(Engine& engine, const CameraView& cam, int width,
                                                           int height) {
    FrameView f;
    f.budget = budgetFor(quality);
    f.width = width;
    f.height = height;
    const Transform& ct = cam.object().transform();
    f.camPos = ct.position();
    f.camRot = ct.rotation();
    f.camFwd = f.camRot * Vec3::forward();
    f.fov = cam.fov;
    f.aspect = float(width) / float(height);
    f.time = engine.clock().time();

    const VehicleLook* car = engine.drivenVehicle();
    items.clear();
    particles.clear();
    airs.clear();
    for (SceneObject* root : engine.scene().roots()) collect(*root, f.time, car, f.camPos);
    if (car) addCarEffects(*car, f.time);
    mergeStillPieces();
    stats.particles = int(particles.size());
    f.sky = skyLookFor(engine.skyMaterial());
    for (const AirLook& a : airs) f.sky = withAir(f.sky, a);
    // Past the fog's end nothing shows but the horizon's colour, which the sky draws anyway.
    f.far = fogCutoff(f.sky.fogDensity, kNear * 10, kFar);
    f.viewProj = perspectiveMatrix(f.fov, f.aspect, kNear, f.far) * viewMatrix(f.camPos, f.camRot);

    // The sun's map covers the car and the road ahead of the camera.
    Vec3 flat{f.camFwd.x, 0, f.camFwd.z};
    Vec3 flatFwd = flat.length() > 1e-3f ? flat.normalized() : Vec3{0, 0, 1};
    Vec3 focus = (car ? car->carObject().transform().position() : f.camPos + f.camFwd * 12.0f) +
                 flatFwd * (f.budget.shadowRadius * 0.45f);
    f.shadowVP =
        shadowCache.frame(focus, f.sky.toSun, f.budget.shadowRadius, 150, f.budget.shadowSize, f.budget.shadowSlack);
    return f;
}

// The sun's shadow map, kept from frame to frame (engine/render/shadow_cache.h):
// drawn whole when it must be, else only where moving casters were and are.
void SceneRenderer::Impl::drawShadowMap(const FrameView& f) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    frontCcw = false;
    glCullFace(GL_BACK);

    if (ensureShadowMap(shadowCache.size())) shadowCache.forget();
    gl.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    gl.UseProgram(depthProg);
    gl.UniformMatrix4fv(depthViewProj, 1, GL_FALSE, f.shadowVP.m);
    // A caster is still when it has drawn alike for a few frames (a car
    // moved by a fixed physics step stands still in the odd frame): a
    // merged mesh by its id, anything else by what draws it, its mesh and its place.
    constexpr int kStillFrames = 4;
    const ViewVolume shadowVolume = ViewVolume::fromMatrix(f.shadowVP);
    casters.clear();
    casterLooksNow.clear();
    std::vector<uint64_t> still;
    std::vector<CasterBounds> moving;
    for (const DrawItem& d : items) {
        if (!d.casts || !shadowVolume.mayContain(d.centre, d.radius)) continue;
        casters.push_back(&d);
        if (d.batch) {
            still.push_back(uint64_t(d.batch) | (uint64_t(1) << 63));
            continue;
        }
        const uint64_t key = uint64_t(reinterpret_cast<uintptr_t>(d.owner)) * 31u + uint64_t(d.part);
        uint64_t look = uint64_t(reinterpret_cast<uintptr_t>(d.mesh));
        for (float v : d.model.m) look = (look ^ std::hash<float>()(v)) * 1099511628211ull;
        auto was = casterLooks.find(key);
        const int frames = was != casterLooks.end() && was->second.look == look ? was->second.frames + 1 : 0;
        casterLooksNow[key] = {look, frames};
        if (frames >= kStillFrames) still.push_back(key & ~(uint64_t(1) << 63));
        else moving.push_back({d.centre, d.radius});
    }
    std::swap(casterLooks, casterLooksNow);
    const ShadowCache::Plan plan = shadowCache.plan(std::move(still), moving);
    auto drawCasters = [&](const ViewVolume& within) {
        for (const DrawItem* d : casters) {
            if (!within.mayContain(d->centre, d->radius)) continue;
            gl.UniformMatrix4fv(depthModel, 1, GL_FALSE, d->model.m);
            drawMesh(*d, *d->mesh);
            ++stats.shadowCasters;
        }
    };
    if (plan.full) {
        glClear(GL_DEPTH_BUFFER_BIT);
        drawCasters(shadowVolume);
    } else {
        glEnable(GL_SCISSOR_TEST);
        for (const TexelRect& r : plan.redraw) {
            glScissor(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
            glClear(GL_DEPTH_BUFFER_BIT);
            drawCasters(ViewVolume::fromMatrix(shadowCache.rectViewProj(r)));
        }
        glDisable(GL_SCISSOR_TEST);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

SceneRenderer::Impl::Target SceneRenderer::Impl::beginView(const FrameView& f) {
    Target t;
    t.size = viewSize(f.width, f.height, f.budget.viewScale);
    if (ensureMultisample(f.width, f.height, f.budget.samples)) {
        t.kind = Target::Multisampled;
        t.size = {f.width, f.height};
    } else if (ensurePostTarget(t.size.w, t.size.h)) {
        t.kind = Target::Scaled;  // at full size too: the window has no depth buffer
    } else {
        t.size = {f.width, f.height};
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, t.kind == Target::Multisampled ? msFbo : (t.kind == Target::Scaled ? aaFbo : 0));
    glViewport(0, 0, t.size.w, t.size.h);
    glClearColor(f.sky.horizon.x, f.sky.horizon.y, f.sky.horizon.z, 1);
    // The sky is drawn wherever nothing else is, so the view's own target
    // needs only its depth cleared: a written pixel is the costly part of a
    // software rasteriser's frame. The window (no depth buffer) is cleared whole.
    glClear(t.kind == Target::Window ? GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT : GL_DEPTH_BUFFER_BIT);
    stats.viewWidth = t.size.w;
    stats.viewHeight = t.size.h;
    return t;
}

void SceneRenderer::Impl::sortVisible(const FrameView& f, std::vector<const DrawItem*>& opaque,
                                      std::vector<const DrawItem*>& blended) {
    const ViewVolume view = ViewVolume::fromMatrix(f.viewProj);
    const float focal = focalPixels(stats.viewHeight, f.fov);
    for (DrawItem& d : items) {
        d.depth = (d.centre - f.camPos).length();
        const float nearEdge = std::max(d.depth - d.radius, 0.0f);
        if (!view.mayContain(d.centre, d.radius) || !showsThroughFog(d.radius, nearEdge, focal, f.sky.fogDensity)) {
            ++stats.culled;
            continue;
        }
        d.shown = d.mesh->coarse && drawCoarse(d.coarseSize, nearEdge, focal) ? d.mesh->coarse : d.mesh;
        (d.alpha < 1 ? blended : opaque).push_back(&d);
    }
    stats.drawn = int(opaque.size() + blended.size());
    // Near first: on a software rasteriser a pixel hidden by what is already
    // drawn costs little, one shaded twice costs all over again; a change of
    // material costs next to nothing. Items far larger than their distance
    // (the ground) go last, as their centre says little about what they cover.
    // A merged patch of still pieces goes by its near edge, as the camera often stands inside one.
    auto key = [](const DrawItem* d) {
        if (!d->owner && d->mesh->cpu.verts.empty()) return std::max(0.0f, d->depth - d->radius * 0.5f);
        return d->radius > d->depth ? 1e9f + d->radius : d->depth;
    };
    std::sort(opaque.begin(), opaque.end(), [&](const DrawItem* a, const DrawItem* b) { return key(a) < key(b); });
    std::sort(blended.begin(), blended.end(), [](const DrawItem* a, const DrawItem* b) { return a->depth > b->depth; });
}

// The frame's uniforms of every surface program.
void SceneRenderer::Impl::useSurfacePrograms(const FrameView& f) {
    const SkyLook& sky = f.sky;
    for (int v = 0; v < kSurfacePrograms; ++v) {
        const SurfaceUniforms& su = this->su[v];
        gl.UseProgram(surface[v]);
        gl.UniformMatrix4fv(su.viewProj, 1, GL_FALSE, f.viewProj.m);
        gl.UniformMatrix4fv(su.shadow, 1, GL_FALSE, f.shadowVP.m);
        gl.Uniform3f(su.camPos, f.camPos.x, f.camPos.y, f.camPos.z);
        gl.Uniform3f(su.toSun, sky.toSun.x, sky.toSun.y, sky.toSun.z);
        gl.Uniform3f(su.sunColor, sky.sunColor.x, sky.sunColor.y, sky.sunColor.z);
        gl.Uniform3f(su.zenith, sky.zenith.x, sky.zenith.y, sky.zenith.z);
        gl.Uniform3f(su.horizon, sky.horizon.x, sky.horizon.y, sky.horizon.z);
        gl.Uniform3f(su.ground, sky.ground.x, sky.ground.y, sky.ground.z);
        gl.Uniform2f(su.fogAmbient, sky.fogDensity, sky.ambient);
        gl.Uniform1i(su.tex, 0);
        gl.Uniform1i(su.shadowMap, 1);
    }
    gl.ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    gl.ActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::Impl::drawOpaque(const FrameView& f, const std::vector<const DrawItem*>& opaque) {
    useSurfacePrograms(f);
    // A lit surface takes the program with only the paths it needs: the
    // shadow map where the sun's box reaches it (with room for the offset
    // along the normal its lookup makes), the highlight where its material shines.
    const ViewVolume shadowVolume = ViewVolume::fromMatrix(f.shadowVP);
    Bound bound;
    for (const DrawItem* d : opaque) {
        int program = shaders::kFullSurface;
        if (d->lit && !d->soft)
            program = shaders::surfaceVariant(shadowVolume.mayContain(d->centre, d->radius + 0.2f),
                                              looks[size_t(d->material)].specular > 0);
        drawSurface(*d, program, bound);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// The sky where nothing was drawn: at the far plane, under the depth test.
void SceneRenderer::Impl::drawSky(const FrameView& f) {
    const SkyLook& sky = f.sky;
    float tanY = std::tan(f.fov * 0.5f * 3.14159265f / 180.0f);
    Vec3 fw = f.camFwd, r = f.camRot * Vec3::right() * (tanY * f.aspect), u = f.camRot * Vec3::up() * tanY;
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    gl.UseProgram(skyProg);
    gl.Uniform3f(skyFwd, fw.x, fw.y, fw.z);
    gl.Uniform3f(skyRight, r.x, r.y, r.z);
    gl.Uniform3f(skyUp, u.x, u.y, u.z);
    gl.Uniform1i(skyClouds, 0);
    gl.Uniform3f(skyZenith, sky.zenith.x, sky.zenith.y, sky.zenith.z);
    gl.Uniform3f(skyHorizon, sky.horizon.x, sky.horizon.y, sky.horizon.z);
    gl.Uniform3f(skyGround, sky.ground.x, sky.ground.y, sky.ground.z);
    gl.Uniform3f(skyToSun, sky.toSun.x, sky.toSun.y, sky.toSun.z);
    gl.Uniform3f(skySunColor, sky.sunColor.x, sky.sunColor.y, sky.sunColor.z);
    gl.Uniform3f(skySunCloudsTime, sky.sunDisc, sky.clouds, float(std::fmod(f.time, 10000.0)));
    gl.Uniform2i(skyGrid, kSkyGridX, kSkyGridY);
    glBindTexture(GL_TEXTURE_2D, cloudTexture);
    glDisable(GL_CULL_FACE);
    gl.BindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kSkyGridX * kSkyGridY * 6);
    ++stats.drawCalls;
    stats.triangles += kSkyGridX * kSkyGridY * 2;
    glDepthFunc(GL_LESS);
}

void SceneRenderer::Impl::drawBlended(const FrameView& f, const std::vector<const DrawItem*>& blended) {
    glEnable(GL_BLEND);
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (!blended.empty()) {
        glEnable(GL_CULL_FACE);
        useSurfacePrograms(f);
        Bound bound;
        for (const DrawItem* d : blended) drawSurface(*d, shaders::kFullSurface, bound);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_CULL_FACE);
    }
    drawParticles(f.viewProj, f.camRot, f.camPos, f.sky);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// The view into the window: resolved, or scaled up; then the GL state the
// UI expects.
void SceneRenderer::Impl::finishView(const FrameView& f, const Target& t) {
    if (t.kind == Target::Multisampled) {
        gl.BindFramebuffer(GL_READ_FRAMEBUFFER, msFbo);
        gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        gl.BlitFramebuffer(0, 0, f.width, f.height, 0, 0, f.width, f.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, f.width, f.height);
    if (t.kind == Target::Scaled) {
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        gl.UseProgram(scaleProg);
        gl.Uniform1i(scaleScene, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, aaColor);
        gl.BindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats.drawCalls;
        stats.triangles += 2;
    }
    gl.BindVertexArray(0);
    gl.UseProgram(0);
    gl.ActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, 0);
    gl.ActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
}

}  // namespace rw
