// A built navigation mesh: where agents can stand and walk, nearest-point and path queries, and
// its own binary form for the build cache.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/nav/NavMeshConfig.h"

namespace prowl {

struct NavPath {
  std::vector<glm::vec3> corners;  // from the start point to the end point, both included
  float length = 0.0f;             // along the corners
  bool partial = false;            // the goal was unreachable: the path ends at the closest reachable point
};

class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The navigable point nearest to `position` no farther than `maxDistance`, on polygons whose area
  // is in `areaMask`; nothing when there is none.
  std::optional<glm::vec3> nearestPoint(const glm::vec3& position, float maxDistance, int areaMask = kAllAreas) const;

  // The shortest path between the navigable points nearest to `from` and `to` (each searched
  // within `snapDistance`); nothing when either end is off the mesh.
  std::optional<NavPath> findPath(const glm::vec3& from, const glm::vec3& to, int areaMask = kAllAreas,
                                  float snapDistance = 2.0f) const;

  const NavMeshConfig& config() const;
  int tileCount() const;
  int polygonCount() const;
  glm::vec3 boundsMin() const;
  glm::vec3 boundsMax() const;

  // The mesh as bytes, and back. Deserialising refuses (returns null) anything it cannot trust.
  std::vector<std::uint8_t> serialize() const;
  static std::unique_ptr<NavMesh> deserialize(std::span<const std::uint8_t> bytes);

  // Detour's side, for the nav module's own sources.
  struct Impl;
  Impl& impl() const { return *impl_; }

 private:
  friend class NavMeshBuilder;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace prowl
