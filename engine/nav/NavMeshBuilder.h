// Builds a navigation mesh from world-space triangles with Recast, tile by tile, optionally through
// a folder of cached builds keyed by a hash of the input.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshConfig.h"

namespace prowl {

class NavMeshBuildError : public std::runtime_error {
 public:
  enum class Reason { BadInput, NoWalkableSurface, TooLarge, Failed };
  NavMeshBuildError(Reason reason, const std::string& message) : std::runtime_error(message), reason_(reason) {}
  Reason reason() const { return reason_; }

 private:
  Reason reason_;
};

struct NavMeshBuildResult {
  std::shared_ptr<NavMesh> mesh;
  bool loadedFromCache = false;
  std::filesystem::path cacheFile;
  std::string cacheProblem;  // a cache file that was ignored or could not be written; empty if none
};

class NavMeshBuilder {
 public:
  // Vertices in world space with y up, three indices per triangle. Throws NavMeshBuildError on
  // malformed input, when nothing is walkable, or when the mesh would not fit Detour's limits.
  static std::unique_ptr<NavMesh> build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                        const NavMeshConfig& config);

  // As build(), but a build with the same input as an earlier one is read from `cacheFolder`
  // instead. A cache file that cannot be read back is ignored and replaced.
  static NavMeshBuildResult buildCached(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                        const NavMeshConfig& config, const std::filesystem::path& cacheFolder);

  // Identifies the input of a build: vertices, indices and config.
  static std::uint64_t inputHash(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                 const NavMeshConfig& config);
};

}  // namespace prowl
