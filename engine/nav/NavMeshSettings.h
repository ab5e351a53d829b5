// Optional scene component: which layers carry walkable ground and the agent the navigation mesh
// is built for. A scene that has one must have walkable ground.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/LayerMask.h"
#include "engine/nav/NavMeshConfig.h"

namespace prowl {

template <class T>
class TypeBuilder;

class NavMeshSettings : public Component {
 public:
  static void describe(TypeBuilder<NavMeshSettings>& t);

  LayerMask walkableLayers = LayerMask::all();
  float agentRadius = NavMeshConfig{}.agentRadius;
  float agentHeight = NavMeshConfig{}.agentHeight;
  float agentMaxClimb = NavMeshConfig{}.agentMaxClimb;
  float agentMaxSlope = NavMeshConfig{}.agentMaxSlope;
  float cellSize = NavMeshConfig{}.cellSize;
  float cellHeight = NavMeshConfig{}.cellHeight;
  int tileSize = NavMeshConfig{}.tileSize;

  NavMeshConfig config() const;
};

}  // namespace prowl
