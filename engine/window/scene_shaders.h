/*
 * Holds GLSL source text as vertex and fragment pairs, where each fragment stage's inputs must
 * match its vertex stage's outputs by name and type. The depth pair has to run before the surface
 * pair, which compares against the depths it left. Surface, sky and particles meet without a seam
 * because they take the same horizon colour, and surfaces and particles also use the same
 * exponential fog formula. The FXAA pair reads the finished image as a texture, so it runs after
 * the others.
 */
#pragma once
// The GLSL of the 3D pass: the lit surface shader (material texture tinted
// by the object's colour, hemisphere fill light from the sky, the sun with
// a filtered shadow map, a highlight, exponential fog into the horizon's
// colour, a dither that hides 8-bit banding), the depth-only shadow
// shader, the sky dome and the particles.

namespace rw::shaders {

// aAxis picks the two coordinates that lie in the face: 0 takes zy, 1 takes xz, 2 takes xy.
// Scaling aUvw by uTexScale before dividing by the tile size keeps tiles the same size on
// stretched objects: 0.5 at scale 4 is 2 metres, which at 2 metres per tile is 1 tile, and a
// scroll of 0.25 makes it 1.25. uTexOffset.z must not be zero, nor may the transformed normal,
// which is normalized here.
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
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec3 vLocal;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vLocal = aUvw;
    vec3 m = aUvw * uTexScale;
    vec2 uv = aAxis < 0.5 ? m.zy : (aAxis < 1.5 ? m.xz : m.xy);
    vUv = uv / uTexOffset.z + uTexOffset.xy;
    // Offset along the normal, so lit faces do not shadow themselves.
    vShadow = uShadow * vec4(world.xyz + normalize(vNormal) * 0.1, 1.0);
    gl_Position = uViewProj * world;
}
)";

// The texture's alpha is a tint mask, not opacity: 0 keeps the texel's own colour, 1 multiplies it
// by uColor and uTintGain. The shadow position is used without dividing by w, so uShadow must be
// orthographic. Points outside the map count as lit. The bias runs from 0.0006 facing the sun to
// 0.0036 at grazing angles. With four taps the shadow fades over the outer twelfth of the map; the
// single tap returns before that fade. uToSun must have unit length. Back faces flip their normal,
// so thin sheets are lit from both sides.
inline const char* kSurfaceFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec3 vLocal;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadowMap;
uniform vec3 uColor;
uniform float uTintGain;
uniform float uAlpha;
uniform float uLit;
uniform vec2 uSpec;          // strength, shininess
uniform float uEmissive;
uniform float uSoftEdge;     // 1: fade out towards the edges (a contact shadow)
uniform float uShadowTaps;   // 1 or 4
uniform float uShadowTexel;
uniform vec3 uCamPos;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec2 uFogAmbient;    // fog per metre, fill light strength
out vec4 fragColor;

float sunShadow(float ndl) {
    vec3 p = vShadow.xyz * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    // More bias where the sun grazes the surface, where one texel spans more depth.
    float z = p.z - (0.0006 + 0.003 * clamp(1.0 - ndl, 0.0, 1.0));
    if (uShadowTaps < 2.0) return texture(uShadowMap, vec3(p.xy, z));
    float t = uShadowTexel * 1.2;
    float s = texture(uShadowMap, vec3(p.xy + vec2(-t, -t * 0.4), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(t, t * 0.4), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(-t * 0.4, t), z)) +
              texture(uShadowMap, vec3(p.xy + vec2(t * 0.4, -t), z));
    // Fade out towards the edge of the map, so its end is never a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    return mix(1.0, s * 0.25, clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0));
}

float dither() {
    return fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5;
}

void main() {
    vec4 t = texture(uTex, vUv);
    vec3 albedo = mix(t.rgb, uColor * t.rgb * uTintGain, t.a);
    vec3 color = albedo;
    float alpha = uAlpha;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        vec3 sky = mix(uHorizon, uZenith, 0.6);
        vec3 ambient = mix(uGround, sky, n.y * 0.5 + 0.5) * uFogAmbient.y;
        float ndl = max(dot(n, uToSun), 0.0);
        float shade = ndl > 0.0 ? sunShadow(ndl) : 0.0;
        vec3 v = normalize(uCamPos - vWorld);
        vec3 h = normalize(v + uToSun);
        float spec = pow(max(dot(n, h), 0.0), uSpec.y) * uSpec.x * shade;
        color = albedo * (ambient + uSunColor * ndl * shade * 0.85) + uSunColor * spec;
        // Glass shows the sky it reflects.
        alpha = mix(alpha, 1.0, spec);
    }
    color = mix(color, albedo * 1.2, uEmissive);
    if (uSoftEdge > 0.5) {
        vec2 e = abs(vLocal.xz) * 2.0;
        alpha *= 1.0 - smoothstep(0.45, 1.0, max(e.x, e.y));
    }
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

// A triangle that covers the screen at the far plane; the view ray of each
// pixel picks the dome's colour, the sun and the clouds.
inline const char* kSkyVertex = R"(#version 330 core
uniform vec3 uFwd;     // the camera's forward
uniform vec3 uRight;   // its right, times the half-width of the view at depth 1
uniform vec3 uUp;      // its up, times the half-height
out vec3 vDir;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vDir = uFwd + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform sampler2D uClouds;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSunCloudsTime;   // disc strength, cloud cover, seconds
out vec4 fragColor;
void main() {
    vec3 d = normalize(vDir);
    float up = d.y;
    vec3 c = up > 0.0 ? mix(uHorizon, uZenith, pow(up, 0.55)) : mix(uHorizon, uGround * 0.9 + uHorizon * 0.1, clamp(-up * 6.0, 0.0, 1.0) * 0.35);
    float sd = max(dot(d, uToSun), 0.0);
    float cover = uSunCloudsTime.y;
    if (up > 0.0) {
        vec2 uv = d.xz / (up + 0.12) * 0.18 + vec2(uSunCloudsTime.z * 0.004, 0.0);
        float n = texture(uClouds, uv).r * 0.65 + texture(uClouds, uv * 2.7 + 0.3).r * 0.35;
        float cloud = smoothstep(1.0 - cover - 0.15, 1.0 - cover + 0.35, n) * smoothstep(0.0, 0.12, up);
        vec3 cloudColor = mix(vec3(1.0), uHorizon * 0.85, 0.35 + cover * 0.3) + uSunColor * pow(sd, 8.0) * 0.25;
        c = mix(c, cloudColor, cloud * 0.9);
        sd *= 1.0 - cloud * 0.8;
    }
    c += uSunColor * (pow(sd, 600.0) * 4.0 + pow(sd, 24.0) * 0.25) * uSunCloudsTime.x;
    c += (fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) - 0.5) / 255.0;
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

// Edge smoothing over the finished frame (the well-known FXAA "lite"
// form): where the luminance of the corners differs, blend along the edge.
inline const char* kFxaaVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

// uInvSize is one over the image size in pixels. Contrast below 0.03, or 8% of the brightest
// sample if larger, leaves the pixel unchanged. The direction runs along the edge: dark corners at
// 0 on one side and bright ones at 1 on the other give (2, 0), which the scale of 16 raises to 32
// and the clamp cuts to 8 pixels. The reduce term keeps that division from hitting zero. The wider
// blend b is dropped for a when its luminance leaves the local range, meaning it reached past the
// edge.
inline const char* kFxaaFragment = R"(#version 330 core
uniform sampler2D uScene;
uniform vec2 uInvSize;
out vec4 fragColor;
void main() {
    vec2 uv = gl_FragCoord.xy * uInvSize;
    vec3 luma = vec3(0.299, 0.587, 0.114);
    vec3 m = texture(uScene, uv).rgb;
    float lNW = dot(texture(uScene, uv + vec2(-1.0, -1.0) * uInvSize).rgb, luma);
    float lNE = dot(texture(uScene, uv + vec2(1.0, -1.0) * uInvSize).rgb, luma);
    float lSW = dot(texture(uScene, uv + vec2(-1.0, 1.0) * uInvSize).rgb, luma);
    float lSE = dot(texture(uScene, uv + vec2(1.0, 1.0) * uInvSize).rgb, luma);
    float lM = dot(m, luma);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    if (lMax - lMin < max(0.03, lMax * 0.08)) { fragColor = vec4(m, 1.0); return; }
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uInvSize;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lB = dot(b, luma);
    fragColor = vec4((lB < lMin || lB > lMax) ? a : b, 1.0);
}
)";

}  // namespace rw::shaders
