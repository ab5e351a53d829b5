// The limits on data files and automation requests, in one place so a refusal names the same
// figure everywhere. Each is sized well above what the game's own assets use.
#pragma once

#include <cstddef>

namespace prowl::limits {

// Arrays and records inside one another, in any data file or request.
inline constexpr int kMaxNesting = 64;
// Objects built from one scene or template file, children and template copies included.
inline constexpr std::size_t kMaxObjectsPerScene = 50'000;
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
// Particles one system may keep alive at once.
inline constexpr int kMaxParticles = 100'000;
// Frames one `step` or `run` request may advance (ten minutes at 60 frames a second), so the
// process answers its next request within a bounded time.
inline constexpr int kMaxFramesPerRequest = 36'000;

}  // namespace prowl::limits
