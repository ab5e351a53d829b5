// The drawable surface of a heightfield: one vertex per grid point with a normal and a colour
// chosen by height and slope (grass on the flats, dirt on banks, rock on steep or high ground).
// An optional skirt carries the edge's height and colour on outward, so a view past the edge of the
// ground sees more ground fading into the fog, never the empty clear colour. Built on the CPU, so
// it is checked headless.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Color.h"

namespace prowl {

struct TerrainPalette {
  Color grass{0.33f, 0.52f, 0.2f, 1};
  Color dryGrass{0.52f, 0.56f, 0.27f, 1};
  Color dirt{0.5f, 0.39f, 0.26f, 1};
  Color rock{0.48f, 0.46f, 0.43f, 1};
  float dirtSlope = 0.22f;   // 1 - normal.y where banks turn to dirt
  float rockSlope = 0.45f;   // ... and to rock
  float rockHeight = 0.82f;  // fraction of the maximum height above which ground turns rocky
};

struct TerrainMesh {
  // Local: the grid's points first (x in [0, size.x], z in [0, size.z], y the height), then the
  // skirt's outer ring.
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> indices;  // the heightfield's own cell split, facing up

  // heights: resolution x resolution values in [0, 1], row-major, columns along +x, rows along +z.
  // skirt: how far past each edge the ground goes on, in local units; 0 for none.
  // Throws std::invalid_argument for a resolution below 2, a height count that does not match or a
  // negative skirt.
  static TerrainMesh build(int resolution, glm::vec3 size, const std::vector<float>& heights,
                           const TerrainPalette& palette = {}, float skirt = 0);

 private:
  void addSkirt(int resolution, glm::vec3 size, float skirt);
};

}  // namespace prowl
