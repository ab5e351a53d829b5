// The Detour side of NavMesh, shared by the nav module's own sources (builder, crowd). Only .cpp
// files of engine/nav include this; public headers never do.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <glm/vec3.hpp>

#include "engine/nav/NavMesh.h"

namespace prowl {

// Polygon flags carry one bit per area so a query filter can select areas by mask.
inline unsigned short navAreaFlags(int area) { return static_cast<unsigned short>(1u << (area & 15)); }

inline void navAreaFilter(dtQueryFilter& filter, int areaMask) {
  filter.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  filter.setExcludeFlags(0);
}

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;  // main-thread queries; the crowd has its own
  NavMeshConfig config;
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  int tiles = 0;
  int polygons = 0;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();

  // Creates the query once every tile is in; false if Detour refuses.
  bool finish();
};

}  // namespace prowl
