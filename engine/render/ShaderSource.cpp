// Shader sources: lit geometry (terrain and models), sky and particles.
#include "engine/render/ShaderSource.h"

namespace prowl::shader {

const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vColor = aColor;
  gl_Position = uViewProj * world;
}
)";

// Models draw in one call: every vertex carries its part's index into the part frames and colours.
const char* const kModelVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 3) in float aPart;
uniform mat4 uViewProj;
uniform mat4 uParts[32];
uniform vec4 uColors[32];
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
void main() {
  int i = int(aPart + 0.5);
  vec4 world = uParts[i] * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Part frames carry no scale of their own; a uniformly scaled object keeps normals true.
  vNormal = mat3(uParts[i]) * aNormal;
  vColor = uColors[i];
  gl_Position = uViewProj * world;
}
)";

const char* const kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 oColor;
void main() {
  if (vColor.a <= 0.0) discard;
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 color = vColor.rgb * (ambient + uSunColor * diffuse);
  float fog = clamp((distance(vWorld, uCameraPos) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
  oColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

const char* const kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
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
