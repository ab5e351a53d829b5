// Shader sources: lit geometry (terrain and models), sky and particles.
#include "engine/render/ShaderSource.h"

namespace prowl::shader {

// Holds the GLSL 3.30 text of the drawing programs as constant strings. Sources that open with a
// version line are complete stages; the model vertex stage, the lighting and the lit fragment
// stage have none and are joined behind kVersion. The lit vertex stages hand world position,
// normal, colour and the position seen from the sun to one fragment stage, which applies the
// shared lighting and fog. Attribute locations, uniform names and array sizes are a contract with
// the code that fills them. Vertices with alpha 0 are sent beyond the far plane, so unseen parts
// cost no fragments.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLight;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  // Pushed out along the normal, so a surface does not shadow itself.
  vLight = uLightViewProj * vec4(vWorld + normalize(vNormal) * 0.05, 1.0);
  // Unseen (alpha 0): beyond the far plane, so the triangle is clipped whole.
  gl_Position = aColor.a > 0.0 ? uViewProj * world : vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// Models draw instanced: every vertex carries its part's index into the part frames, colours and
// coat shades, and coat marks as a colour with a weight; every instance its world matrix and the
// override colour of its coat parts (alpha below 0 for none) and its opacity. Joined after the version line and
// the lighting; with PER_VERTEX_LIGHT it hands the fragment its lit and fogged colour, for things
// a few pixels wide, where shading each fragment costs the most and shows the least.
const char* const kModelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPaint;
layout(location = 3) in float aPart;
layout(location = 4) in mat4 aInstance;
layout(location = 8) in vec4 aCoat;
layout(location = 9) in float aOpacity;
uniform mat4 uViewProj;
uniform mat4 uParts[32];
uniform vec4 uColors[32];
uniform float uShade[32];
uniform mat4 uLightViewProj;
#ifndef PER_VERTEX_LIGHT
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
#endif
out vec4 vColor;
void main() {
  int i = int(aPart + 0.5);
  vec4 world = aInstance * (uParts[i] * vec4(aPosition, 1.0));
  // Part frames carry no scale; an object's own scale may be uneven (stretched blocks). The
  // cofactor matrix turns normals as the inverse transpose does, up to the determinant's size.
  mat3 m = mat3(aInstance);
  mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  float side = dot(m[0], cofactor[0]) < 0.0 ? -1.0 : 1.0;
  vec3 normal = side * (cofactor * (mat3(uParts[i]) * aNormal));
  vec4 base = uColors[i];
  if (uShade[i] >= 0.0 && aCoat.a >= 0.0) base = vec4(clamp(aCoat.rgb * uShade[i], 0.0, 1.0), aCoat.a);
  vec4 color = vec4(mix(base.rgb, aPaint.rgb, aPaint.a), base.a * aOpacity);
  vec4 fromSun = uLightViewProj * vec4(world.xyz + normalize(normal) * 0.05, 1.0);
#ifdef PER_VERTEX_LIGHT
  // Both sides of a blade are lit as the one facing the eye.
  vec3 n = normalize(normal);
  if (dot(n, uCameraPos - world.xyz) < 0.0) n = -n;
  vColor = vec4(mix(color.rgb * lightOn(world.xyz, n, fromSun), uFogColor, fogAt(world.xyz)), color.a);
#else
  vWorld = world.xyz;
  vNormal = normal;
  vLight = fromSun;
  vColor = color;
#endif
  // Unseen parts (alpha 0; a part's vertices share it): beyond the far plane, clipped whole.
  gl_Position = base.a > 0.0 ? uViewProj * world : vec4(0.0, 0.0, 2.0, 1.0);
}
)";

// Depth only, from the sun: the same placement as the lit programs.
const char* const kShadowModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 3) in float aPart;
layout(location = 4) in mat4 aInstance;
uniform mat4 uViewProj;
uniform mat4 uParts[32];
void main() {
  int i = int(aPart + 0.5);
  gl_Position = uViewProj * (aInstance * (uParts[i] * vec4(aPosition, 1.0)));
}
)";

// Places vertices as kLitVertex does, model matrix first and then uViewProj, which must hold the
// sun's matrix here; if the two placements drifted apart, shadows would come loose from the
// ground. It reads the position alone, at the same location, so the mesh of the lit pass can be
// used unchanged.
const char* const kShadowTerrainVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uViewProj;
uniform mat4 uModel;
void main() { gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// Empty on purpose: the depth is written without any help from the shader, and there is no colour
// to output. It takes no inputs, so it links with the model and the terrain shadow vertex stage
// alike.
const char* const kShadowFragment = R"(#version 330 core
void main() {}
)";

// Water: a grid moved by three travelling waves (normals from their slopes), fine ripples in the
// fragment, the sky reflected by a Fresnel term, the sun's glint and fog; an oval with a soft shore.
const char* const kWaterVertex = R"(#version 330 core
layout(location = 0) in vec2 aGrid;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform vec2 uSize;
uniform float uTime;
uniform float uWaveHeight;
uniform float uWaveLength;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vGrid;
void main() {
  vGrid = aGrid;
  vec2 local = (aGrid - 0.5) * uSize;
  vec3 w = (uModel * vec4(local.x, 0.0, local.y, 1.0)).xyz;
  float k = 6.2831853 / max(uWaveLength, 0.1);
  vec2 d1 = normalize(vec2(1.0, 0.3)), d2 = normalize(vec2(-0.4, 1.0)), d3 = normalize(vec2(0.7, -0.8));
  float a1 = uWaveHeight * 0.5, a2 = uWaveHeight * 0.3, a3 = uWaveHeight * 0.2;
  float f1 = dot(d1, w.xz) * k + uTime * 1.3;
  float f2 = dot(d2, w.xz) * k * 1.7 + uTime * 1.9;
  float f3 = dot(d3, w.xz) * k * 2.9 + uTime * 2.7;
  float h = a1 * sin(f1) + a2 * sin(f2) + a3 * sin(f3);
  vec2 slope = a1 * k * cos(f1) * d1 + a2 * k * 1.7 * cos(f2) * d2 + a3 * k * 2.9 * cos(f3) * d3;
  vWorld = vec3(w.x, w.y + h, w.z);
  vNormal = vec3(-slope.x, 1.0, -slope.y);
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

const char* const kWaterFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vGrid;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uDeep;
uniform vec3 uShallow;
uniform float uOpacity;
uniform float uTime;
uniform vec2 uSize;
uniform vec2 uTexOffset;
uniform float uTexScale;
out vec4 oColor;
// The surface's texture: soft bands of sheen across the current, tiled every uTexScale metres and
// moved by the texture offset.
float currentSheen() {
  vec2 uv = (vGrid - 0.5) * uSize / max(uTexScale, 0.01) - uTexOffset;
  float bands = sin(6.2831853 * (uv.x + 0.18 * sin(6.2831853 * uv.y * 0.7)));
  float broken = 0.5 + 0.5 * sin(6.2831853 * (uv.y * 1.3 + 0.25 * sin(6.2831853 * uv.x * 0.5)));
  return smoothstep(0.55, 0.95, bands) * broken;
}
void main() {
  vec2 p = vWorld.xz;
  vec2 ripple = vec2(sin(p.x * 3.1 + p.y * 1.3 + uTime * 3.3) + 0.6 * sin(p.y * 4.7 - p.x * 0.9 - uTime * 2.6),
                     sin(p.y * 2.9 - p.x * 1.7 + uTime * 2.9) + 0.6 * sin(p.x * 5.3 + p.y * 0.7 + uTime * 3.7));
  vec3 n = normalize(vNormal + vec3(ripple.x, 0.0, ripple.y) * 0.045);
  vec3 v = normalize(uCameraPos - vWorld);
  float facing = max(dot(n, v), 0.0);
  float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
  vec3 r = reflect(-v, n);
  vec3 sky = mix(uSkyHorizon, uSkyTop, pow(clamp(r.y, 0.0, 1.0), 0.55));
  vec3 body = mix(uShallow, uDeep, clamp(facing * 1.2, 0.0, 1.0)) * (uSkyAmbient + uSunColor * max(dot(n, uToSun), 0.0) * 0.7);
  vec3 color = mix(body, sky, fresnel);
  color += (uSkyAmbient + uSunColor * 0.5) * currentSheen() * 0.16;
  color += uSunColor * pow(max(dot(r, uToSun), 0.0), 180.0) * 1.6;
  float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  // The surface fills the ellipse inside its rectangle and thins out at the shore.
  float shore = 1.0 - smoothstep(0.8, 1.0, length((vGrid - 0.5) * 2.0));
  if (shore <= 0.0) discard;
  oColor = vec4(mix(color, uFogColor, fog), mix(uOpacity, 1.0, fresnel) * shore);
}
)";

// GLSL allows nothing but comments and blank space before the version line, so it is a piece of
// its own that goes first. The bodies joined behind it must not carry another one.
const char* const kVersion = "#version 330 core\n";
// Goes after kVersion and before kModelVertex, which tests it. With it the vertex stage calls
// lightOn and fogAt itself, so kLighting must also stand ahead of the body, and the only output is
// vColor, matching kVertexLitFragment. Without it the outputs are the four inputs of kLitFragment.
// Mixing the pairs leaves a fragment input that no vertex stage writes.
const char* const kPerVertexLight = "#define PER_VERTEX_LIGHT\n";

// The scene's light on a surface, for either stage: the sun with its shadow map (one compare tap,
// filtered 2x2 by the sampler), hemisphere ambient, the point lights, and fog.
const char* const kLighting = R"(
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
// Point lights fade with the square of the distance left to their range, so their edge is soft.
vec3 pointLight(vec3 world, vec3 n) {
  vec3 sum = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    if (i >= uPointCount) break;
    vec3 d = uPointPos[i] - world;
    float dist = length(d);
    float fade = clamp(1.0 - dist / max(uPointRange[i], 0.001), 0.0, 1.0);
    sum += uPointColor[i] * (max(dot(n, d / max(dist, 0.0001)), 0.0) * 0.8 + 0.2) * fade * fade;
  }
  return sum;
}
float sunLight(vec4 fromSun, float facing) {
  if (uShadowStrength <= 0.0 || facing <= 0.0) return 1.0;
  vec3 p = fromSun.xyz / fromSun.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s = texture(uShadowMap, vec3(p.xy, p.z - 0.0008));
  // Fades out toward the edge of the map rather than stopping at a line.
  vec2 edge = min(p.xy, 1.0 - p.xy);
  float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
  return mix(1.0, s, uShadowStrength * fade);
}
// What a surface's colour is multiplied by, at a world point with unit normal n.
vec3 lightOn(vec3 world, vec3 n, vec4 fromSun) {
  float facing = dot(n, uToSun);
  float diffuse = max(facing, 0.0) * sunLight(fromSun, facing);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  return ambient + uSunColor * diffuse + pointLight(world, n);
}
float fogAt(vec3 world) {
  return clamp((distance(world, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
}
)";

// Joined after the version line and the lighting.
const char* const kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLight;
out vec4 oColor;
// No discard here: it would make the software rasteriser shade every hidden fragment before its
// depth test; unseen parts are dropped in the vertex shaders instead.
void main() {
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 color = vColor.rgb * lightOn(vWorld, n, vLight);
  oColor = vec4(mix(color, uFogColor, fogAt(vWorld)), vColor.a);
}
)";

// The colour as the vertices lit it.
const char* const kVertexLitFragment = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

// Builds one triangle from the vertex number alone, so it needs a draw of three vertices and no
// attributes. The corners (-1, -1), (3, -1) and (-1, 3) enclose the whole square from -1 to 1,
// whose far corner (1, 1) lies exactly on the long edge; what sticks out is clipped.
const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.999999, 1.0);  // just inside the far plane: drawn only where nothing else was
}
)";

const char* const kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
out vec4 oColor;
void main() {
  vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - uCameraPos);
  vec3 color = dir.y > 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.55)) : mix(uHorizon, uGround, clamp(-dir.y * 3.0, 0.0, 1.0));
  float s = max(dot(dir, uToSun), 0.0);
  color += uSunColor * (pow(s, 900.0) * 1.2 + pow(s, 16.0) * 0.12);
  oColor = vec4(color, 1.0);
}
)";

// There is no model matrix and no turning toward the camera here: the positions must arrive as
// finished world space corners, with size and rotation already applied. aCorner plays no part in
// the placement; it is interpolated across the quad so that the fragment stage can measure its
// distance from the middle.
const char* const kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
out vec3 vWorld;
void main() {
  vCorner = aCorner;
  vColor = aColor;
  vWorld = aPosition;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Makes a soft round dot: full alpha up to half the radius, half at 0.75 and none from 1 outward.
// Nearly invisible fragments are discarded, which spares their blending. Fog depends on uAdditive,
// meant to be 0 or 1. At 0 the colour moves toward the fog colour. At 1 it fades toward black
// instead, because adding the fog colour to a background that is already fogged would make distant
// sparks glow; with fog at 0.5, half the colour is added.
const char* const kParticleFragment = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
in vec3 vWorld;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uAdditive;
out vec4 oColor;
void main() {
  float d = length(vCorner);
  float alpha = vColor.a * (1.0 - smoothstep(0.5, 1.0, d));
  if (alpha <= 0.003) discard;
  float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  vec3 color = mix(mix(vColor.rgb, uFogColor, fog), vColor.rgb * (1.0 - fog), uAdditive);
  oColor = vec4(color, alpha);
}
)";

}  // namespace prowl::shader
