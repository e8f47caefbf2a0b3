#pragma once
// The GLSL of the 3D pass: the lit surface shader (material texture tinted
// by the object's colour, hemisphere fill light from the sky, the sun with
// a shadow map filtered by one bilinear comparison, a highlight,
// exponential fog into the horizon's colour, a dither that hides 8-bit
// banding), the depth-only shadow shader, the sky dome and the particles.
// A software rasteriser spends nearly all of a frame here, per pixel: what
// varies slowly across a surface (the sky's fill light, the shadow map's
// coordinates) is worked out per vertex.
//
// The surface shader is built in variants (kSurfaceVariants): such a
// rasteriser runs both sides of every branch, even one on a uniform, so
// a lit opaque surface gets a program without the unlit and soft-edge
// paths, the highlight only where its material shines, and the shadow
// map only where the map reaches it. The full program draws the rest
// (blended and unlit surfaces). Each variant draws exactly what the full
// program would.

namespace rw::shaders {

inline const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aUvw;
layout(location = 3) in float aAxis;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormal;
uniform mat4 uShadow;
uniform vec3 uTexScale;
uniform vec3 uTexOffset;   // x, y: scroll in tiles; z: metres per tile
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec2 uFogAmbient;  // fog per metre, fill light strength
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec3 vLocal;
out vec4 vShadow;
out vec3 vAmbient;
out vec3 vTint;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vec3 n = normalize(vNormal);
    vAmbient = mix(uGround, mix(uHorizon, uZenith, 0.6), n.y * 0.5 + 0.5) * uFogAmbient.y;
    vLocal = aUvw;
    vec3 m = aUvw * uTexScale;
    vec2 uv = aAxis < 0.5 ? m.zy : (aAxis < 1.5 ? m.xz : m.xy);
    vUv = uv / uTexOffset.z + uTexOffset.xy;
    vTint = vec3(1.0);
    if (aAxis > 2.5) {
        // A merged mesh's vertex: its texture coordinate made, its piece's colour packed 8 bits a channel.
        vUv = aUvw.xy;
        float c = aUvw.z;
        vTint = vec3(floor(c / 65536.0), mod(floor(c / 256.0), 256.0), mod(c, 256.0)) / 255.0;
    }
    // Offset along the normal, so lit faces do not shadow themselves.
    vShadow = uShadow * vec4(world.xyz + normalize(vNormal) * 0.1, 1.0);
    gl_Position = uViewProj * world;
}
)";

// The defines of each surface variant, put after the #version line:
// FULL: every path, chosen by uniforms; otherwise lit and opaque, with
// SHADOW (the sun's shadow map) and SPECULAR (the highlight) where asked.
inline const char* const kSurfaceVariants[] = {
    "#define FULL\n#define SHADOW\n#define SPECULAR\n",
    "",
    "#define SHADOW\n",
    "#define SPECULAR\n",
    "#define SHADOW\n#define SPECULAR\n",
};
constexpr int kFullSurface = 0;
// The variant of a lit opaque surface.
constexpr int surfaceVariant(bool shadowed, bool shines) { return 1 + (shadowed ? 1 : 0) + (shines ? 2 : 0); }

inline const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec3 vLocal;
in vec4 vShadow;
in vec3 vAmbient;
in vec3 vTint;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uColor;
uniform float uTintGain;
uniform float uAlpha;
uniform float uLit;
uniform vec2 uSpecular;          // strength, shininess
uniform float uEmissive;
uniform float uSoftEdge;     // 1: fade out towards the edges (a contact shadow)
uniform vec3 uCamPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec2 uFogAmbient;    // fog per metre, fill light strength
out vec4 fragColor;

#ifdef SHADOW
float sunShadow(float ndl) {
    vec3 p = vShadow.xyz * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // More bias where the sun grazes the surface, where one texel spans more depth.
    float z = p.z - (0.0006 + 0.003 * clamp(1.0 - ndl, 0.0, 1.0));
    // One comparison filtered over the four nearest texels (the map's
    // linear filter) softens the edge as well as several taps did.
    float s = texture(uShadowMap, vec3(p.xy, z));
    // Fade out towards the edge of the map, so its end is never a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}
#endif

// An integer hash of the pixel: noise of one 8-bit step, cheaper than a sine.
float dither() {
    uvec2 p = uvec2(gl_FragCoord.xy);
    uint h = p.x * 1597334677u ^ p.y * 3812015801u;
    h = (h ^ (h >> 15u)) * 2246822519u;
    return float(h >> 24u) / 255.0 - 0.5;
}

vec3 lit(vec3 albedo, inout float alpha) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, uToSun), 0.0);
#ifdef SHADOW
    float shade = ndl > 0.0 ? sunShadow(ndl) : 0.0;
#else
    float shade = ndl > 0.0 ? 1.0 : 0.0;
#endif
    vec3 color = albedo * (vAmbient + uSunColor * ndl * shade * 0.85);
#ifdef SPECULAR
    // A highlight only on what shines (the same for every pixel of a draw).
    if (uSpecular.x > 0.0) {
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(v + uToSun);
        float highlight = pow(max(dot(n, h), 0.0), uSpecular.y) * uSpecular.x * shade;
        color += uSunColor * highlight;
        // Glass shows the sky it reflects.
        alpha = mix(alpha, 1.0, highlight);
    }
#endif
    return color;
}

void main() {
    vec4 t = texture(uTex, vUv);
    vec3 albedo = mix(t.rgb, uColor * vTint * t.rgb * uTintGain, t.a);
#ifdef FULL
    float alpha = uAlpha;
    vec3 color = uLit > 0.5 ? lit(albedo, alpha) : albedo;
    if (uSoftEdge > 0.5) {
        vec2 e = abs(vLocal.xz) * 2.0;
        alpha *= 1.0 - smoothstep(0.45, 1.0, max(e.x, e.y));
    }
#else
    float alpha = 1.0;
    vec3 color = lit(albedo, alpha);
#endif
    color = mix(color, albedo * 1.2, uEmissive);
    float fog = 1.0 - exp(-length(vWorld - uCamPos) * uFogAmbient.x);
    color = mix(color, uHorizon, clamp(fog, 0.0, 1.0)) + dither() / 255.0;
    fragColor = vec4(color, alpha);
}
)";

// Reads just the position at location 0, as the surface shader does, so the same vertex layout
// serves both. For the shadow pass uViewProj must be the same matrix the surface shader receives
// as uShadow, or the depths compared there come from different spaces.
inline const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * uModel * vec4(aPos, 1.0); }
)";

// The empty body is enough, since the rasterizer writes depth by itself. No texture is read, so a
// caster's transparency does not thin its shadow.
inline const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// The sky: a grid over the screen at the far plane. What varies smoothly
// with the view ray (the dome's gradient, the sun's glow, where the clouds
// are and how they fade to the horizon) is worked out at the grid's
// corners; each pixel only reads the cloud texture and, near the sun, its
// disc.
inline const char* kSkyVertex = R"(#version 330 core
uniform vec3 uFwd;     // the camera's forward
uniform vec3 uRight;   // its right, times the half-width of the view at depth 1
uniform vec3 uUp;      // its up, times the half-height
uniform ivec2 uGrid;   // cells across and down
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSunCloudsTime;   // disc strength, cloud cover, seconds
out vec3 vDir;
out vec3 vSky;      // the dome and the sun's glow
out vec3 vCloud;    // the clouds' colour
out vec4 vCloudUv;  // two octaves
out float vCloudFade;
void main() {
    const ivec2 corner[6] = ivec2[6](ivec2(0, 0), ivec2(1, 0), ivec2(1, 1), ivec2(0, 0), ivec2(1, 1), ivec2(0, 1));
    int cell = gl_VertexID / 6;
    ivec2 c = ivec2(cell % uGrid.x, cell / uGrid.x) + corner[gl_VertexID % 6];
    vec2 p = vec2(c) / vec2(uGrid) * 2.0 - 1.0;
    vDir = uFwd + p.x * uRight + p.y * uUp;
    vec3 d = normalize(vDir);
    float up = d.y;
    vec3 sky = up > 0.0 ? mix(uHorizon, uZenith, pow(up, 0.55))
                        : mix(uHorizon, uGround * 0.9 + uHorizon * 0.1, clamp(-up * 6.0, 0.0, 1.0) * 0.35);
    float sd = max(dot(d, uToSun), 0.0);
    float cover = uSunCloudsTime.y;
    vSky = sky + uSunColor * pow(sd, 24.0) * 0.25 * uSunCloudsTime.x;
    vCloud = mix(vec3(1.0), uHorizon * 0.85, 0.35 + cover * 0.3) + uSunColor * pow(sd, 8.0) * 0.25;
    vec2 uv = d.xz / (max(up, 0.0) + 0.12) * 0.18 + vec2(uSunCloudsTime.z * 0.004, 0.0);
    vCloudUv = vec4(uv, uv * 2.7 + 0.3);
    vCloudFade = up > 0.0 ? smoothstep(0.0, 0.12, up) : 0.0;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
in vec3 vSky;
in vec3 vCloud;
in vec4 vCloudUv;
in float vCloudFade;
uniform sampler2D uClouds;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSunCloudsTime;
out vec4 fragColor;
void main() {
    vec3 c = vSky;
    float cloud = 0.0;
    if (vCloudFade > 0.0) {
        float cover = uSunCloudsTime.y;
        float n = texture(uClouds, vCloudUv.xy).r * 0.65 + texture(uClouds, vCloudUv.zw).r * 0.35;
        cloud = smoothstep(1.0 - cover - 0.15, 1.0 - cover + 0.35, n) * vCloudFade;
        c = mix(c, vCloud, cloud * 0.9);
    }
    // The disc: cos of the angle to the sun, from the unnormalised ray.
    float sd = dot(vDir, uToSun) * inversesqrt(dot(vDir, vDir));
    if (sd > 0.985) c += uSunColor * exp2((sd - 1.0) * 865.0) * 4.0 * uSunCloudsTime.x * (1.0 - cloud * 0.8);
    fragColor = vec4(c, 1.0);
}
)";

// Particles: camera-facing quads expanded on the CPU, soft round sprites
// (or hard little squares for confetti), fogged like the scene.
inline const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCorner;   // x, y in [-0.5, 0.5]; z: 1 for a hard square
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vCorner;
out vec3 vWorld;
void main() {
    vColor = aColor;
    vCorner = aCorner;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// r reaches 1 at the middle of a quad's sides, so the corners are fully transparent and the sprite
// looks round; at r 0.675 alpha is half. Fog changes the colour alone and leaves alpha as it was.
inline const char* kParticleFragment = R"(#version 330 core
in vec4 vColor;
in vec3 vCorner;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uHorizon;
uniform float uFog;
out vec4 fragColor;
void main() {
    float r = length(vCorner.xy) * 2.0;
    float a = vCorner.z > 0.5 ? 1.0 : 1.0 - smoothstep(0.35, 1.0, r);
    float fog = 1.0 - exp(-length(vWorld - uCamPos) * uFog);
    fragColor = vec4(mix(vColor.rgb, uHorizon, clamp(fog, 0.0, 1.0)), vColor.a * a);
}
)";

// The view drawn at a fraction of the window's size, copied into it by a
// window-aligned rectangle (two triangles) that only reads the texture at
// an interpolated coordinate with its linear filter: the shape and the
// shader a software rasteriser copies on its fast path (a framebuffer
// blit, or a coordinate made from the pixel's position, take the slow one).
inline const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    const vec2 corner[6] = vec2[6](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0),
                                   vec2(0.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    vUv = corner[gl_VertexID];
    gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline const char* kScaleUpFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

}  // namespace rw::shaders
