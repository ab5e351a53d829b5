// Scene-level navigation mesh settings.
#include "engine/nav/NavMeshSettings.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Exposes the scene's navigation settings as named fields and converts them into the plain config
// that the mesh builder takes.
void NavMeshSettings::describe(TypeBuilder<NavMeshSettings>& t) {
  t.name("NavMeshSettings");
  t.field("walkableLayers", &NavMeshSettings::walkableLayers);
  t.field("agentRadius", &NavMeshSettings::agentRadius);
  t.field("agentHeight", &NavMeshSettings::agentHeight);
  t.field("agentMaxClimb", &NavMeshSettings::agentMaxClimb);
  t.field("agentMaxSlope", &NavMeshSettings::agentMaxSlope);
  t.field("cellSize", &NavMeshSettings::cellSize);
  t.field("cellHeight", &NavMeshSettings::cellHeight);
  t.field("tileSize", &NavMeshSettings::tileSize);
}

// Starts from the defaults, so a field added to NavMeshConfig keeps its default here until it is
// copied as well.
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
