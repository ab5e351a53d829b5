// The limits on data files and automation requests, in one place so a refusal names the same
// figure everywhere. Each is sized well above what the game's own assets use.
#pragma once

#include <cstddef>

namespace prowl::limits {

// Arrays and records inside one another, in any data file or request.
inline constexpr int kMaxNesting = 64;
// Objects built from one scene or template file, children and template copies included.
inline constexpr std::size_t kMaxObjectsPerScene = 50'000;
// Components on one object: colliders on one object all pair with each other in the physics step.
inline constexpr std::size_t kMaxComponentsPerObject = 64;
// Static solid colliders of one file standing in one column of the physics grid (4 m square):
// all of them pair with a body that moves there, every step.
inline constexpr double kStackedColliderColumn = 4.0;
inline constexpr double kMaxStackedStaticColliders = 256;
// Templates that place templates that place templates...
inline constexpr int kMaxTemplateDepth = 16;
// Sound recipes: layers, notes after repeats are expanded, the length of the clip and the time
// all notes sound together (what synthesis costs).
inline constexpr std::size_t kMaxSoundLayers = 64;
inline constexpr std::size_t kMaxSoundNotes = 4'096;
inline constexpr double kMaxSoundSeconds = 60.0;
inline constexpr double kMaxSynthesisSeconds = 600.0;
// Filters on one layer, and the work of a whole recipe: each note's sounding seconds times the
// stages every sample passes (the source and each filter). Within both, a recipe builds in well
// under a second.
inline constexpr std::size_t kMaxSoundFilters = 16;
inline constexpr double kMaxSynthesisWork = 1'800.0;
// Particles one system may keep alive at once, and all the systems of one scene or template file
// (each system holds room for its maximum while it plays).
inline constexpr int kMaxParticles = 100'000;
inline constexpr double kMaxParticlesPerFile = 500'000;
// Parts of one model, and of the distinct models one scene or template file draws: each part
// keeps its meshes (fine and coarse) in memory.
inline constexpr std::size_t kMaxModelParts = 512;
inline constexpr double kMaxModelPartsPerFile = 2'048;
// Sound files are resampled to the mixer's rate: their length is bounded after resampling
// (kMaxSoundSeconds), and so are all the seconds of sound one file's sources name.
inline constexpr double kMaxSoundSecondsPerFile = 1'200.0;
// Frames one `step` or `run` request may advance (ten minutes at 60 frames a second), so the
// process answers its next request within a bounded time.
inline constexpr int kMaxFramesPerRequest = 36'000;

}  // namespace prowl::limits
