// Settings of a navigation mesh build: voxel resolution and the agent it is built for.
#pragma once

namespace prowl {

// Area masks: bit i selects area i. Everything Recast finds walkable lands in area 0.
constexpr int kWalkableArea = 0;
constexpr int kWalkableAreaMask = 1 << kWalkableArea;
constexpr int kAllAreas = -1;

struct NavMeshConfig {
  float cellSize = 0.3f;        // metres per voxel across
  float cellHeight = 0.2f;      // metres per voxel up
  float agentRadius = 0.5f;     // walls are kept this far from the walkable edge
  float agentHeight = 2.0f;     // minimum clearance under ceilings
  float agentMaxClimb = 0.4f;   // highest step walked over
  float agentMaxSlope = 45.0f;  // degrees
  // Cells along a tile's side; 0 builds one tile over the whole input (small levels only: a tile
  // holds at most 65535 vertices).
  int tileSize = 64;

  friend bool operator==(const NavMeshConfig&, const NavMeshConfig&) = default;
};

}  // namespace prowl
