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
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.3f;
  float cellHeight = 0.2f;
  int tileSize = 64;

  NavMeshConfig config() const;
};

}  // namespace prowl
