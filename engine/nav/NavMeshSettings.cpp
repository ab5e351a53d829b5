// Scene-level navigation mesh settings.
#include "engine/nav/NavMeshSettings.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& t) {
  const NavMeshConfig d;
  t.name("NavMeshSettings");
  t.field("walkableLayers", &NavMeshSettings::walkableLayers, LayerMask::all());
  t.field("agentRadius", &NavMeshSettings::agentRadius, d.agentRadius);
  t.field("agentHeight", &NavMeshSettings::agentHeight, d.agentHeight);
  t.field("agentMaxClimb", &NavMeshSettings::agentMaxClimb, d.agentMaxClimb);
  t.field("agentMaxSlope", &NavMeshSettings::agentMaxSlope, d.agentMaxSlope);
  t.field("cellSize", &NavMeshSettings::cellSize, d.cellSize);
  t.field("cellHeight", &NavMeshSettings::cellHeight, d.cellHeight);
  t.field("tileSize", &NavMeshSettings::tileSize, d.tileSize);
}

NavMeshConfig NavMeshSettings::config() const {
  NavMeshConfig c;
  c.agentRadius = agentRadius;
  c.agentHeight = agentHeight;
  c.agentMaxClimb = agentMaxClimb;
  c.agentMaxSlope = agentMaxSlope;
  c.cellSize = cellSize;
  c.cellHeight = cellHeight;
  c.tileSize = tileSize;
  return c;
}

}  // namespace prowl
