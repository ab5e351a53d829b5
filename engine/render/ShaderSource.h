// GLSL sources of the renderer's programs: OpenGL 3.3 core, written within what OpenGL ES 3.0
// also has, so a port needs only the version line changed. Most are whole; kModelVertex and
// kLitFragment are pieces, joined after kVersion (and kPerVertexLight) and kLighting.
#pragma once

namespace prowl::shader {

extern const char* const kVersion;
extern const char* const kPerVertexLight;
extern const char* const kLighting;
extern const char* const kLitVertex;
extern const char* const kModelVertex;
extern const char* const kShadowModelVertex;
extern const char* const kShadowTerrainVertex;
extern const char* const kShadowFragment;
extern const char* const kWaterVertex;
extern const char* const kWaterFragment;
extern const char* const kLitFragment;
extern const char* const kVertexLitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;

}  // namespace prowl::shader
