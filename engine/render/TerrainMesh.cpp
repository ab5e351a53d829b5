// Terrain surface generation: central-difference normals and height/slope colouring with a little
// per-vertex variation so wide flats do not look painted.
#include "engine/render/TerrainMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <stdexcept>

namespace prowl {

namespace {

// Turns a square grid of height fractions into positions, normals, colours and triangle indices.
// build() checks its input, then makes one vertex per grid point in row-major order, so the index
// loop can name a vertex as row * resolution + column. Colours are layered, with grass and dry
// grass under dirt and rock on top, from slope, height and noise. The noise depends on coordinates
// alone, so equal input gives an equal mesh.
glm::vec4 toVec(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// Eases from 0 at edge0 to 1 at edge1, flat at both ends; halfway gives 0.25 * (3 - 1) = 0.5. The
// edges must differ, as their difference is the divisor.
float smooth(float edge0, float edge1, float x) {
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A cheap stable hash of a grid point into [0, 1).
float hash01(int x, int z) {
  // Unsigned products wrap on overflow, where signed ones would be undefined.
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(z) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffffu) / 65536.0f;
}

// Smooth value noise over metres, for patches of dry grass a few tens of metres across.
float patches(float x, float z) {
  const float fx = x / 22.0f, fz = z / 22.0f;
  // floor, not truncation, keeps the fraction in range below zero: x = -11 gives cell -1 and
  // fraction 0.5.
  const int ix = int(std::floor(fx)), iz = int(std::floor(fz));
  const float tx = smooth(0, 1, fx - float(ix)), tz = smooth(0, 1, fz - float(iz));
  const float a = hash01(ix, iz + 9000), b = hash01(ix + 1, iz + 9000);
  const float c = hash01(ix, iz + 9001), d = hash01(ix + 1, iz + 9001);
  return (a + (b - a) * tx) * (1 - tz) + (c + (d - c) * tx) * tz;
}

}  // namespace

TerrainMesh TerrainMesh::build(int resolution, glm::vec3 size, const std::vector<float>& heights,
                               const TerrainPalette& palette, float skirt) {
  if (!(skirt >= 0)) throw std::invalid_argument("terrain skirt must be 0 or more");
  if (resolution < 2) throw std::invalid_argument("terrain resolution must be at least 2");
  if (heights.size() != std::size_t(resolution) * std::size_t(resolution)) {
    throw std::invalid_argument("terrain height count does not match its resolution");
  }
  const float dx = size.x / float(resolution - 1), dz = size.z / float(resolution - 1);
  const auto h = [&](int c, int r) {
    c = std::clamp(c, 0, resolution - 1);
    r = std::clamp(r, 0, resolution - 1);
    return heights[std::size_t(r) * std::size_t(resolution) + std::size_t(c)] * size.y;
  };

  TerrainMesh m;
  const std::size_t n = std::size_t(resolution) * std::size_t(resolution);
  m.positions.reserve(n);
  m.normals.reserve(n);
  m.colors.reserve(n);
  for (int r = 0; r < resolution; ++r) {
    for (int c = 0; c < resolution; ++c) {
      const float y = h(c, r);
      m.positions.emplace_back(float(c) * dx, y, float(r) * dz);
      // Central differences (one-sided at the edges) over the real spacing.
      const float sx = (h(c + 1, r) - h(c - 1, r)) / (dx * float(std::min(c + 1, resolution - 1) - std::max(c - 1, 0)));
      const float sz = (h(c, r + 1) - h(c, r - 1)) / (dz * float(std::min(r + 1, resolution - 1) - std::max(r - 1, 0)));
      const glm::vec3 normal = glm::normalize(glm::vec3(-sx, 1, -sz));
      m.normals.push_back(normal);

      const float slope = 1 - normal.y;
      const float height = size.y > 0 ? y / size.y : 0;
      const float jitter = hash01(c, r);
      const float dryness =
          std::clamp(smooth(0.3f, 0.75f, height) * 0.6f +
                         smooth(0.45f, 0.8f, patches(float(c) * dx, float(r) * dz)) * 0.5f + 0.15f * jitter,
                     0.0f, 1.0f);
      glm::vec4 col = glm::mix(toVec(palette.grass), toVec(palette.dryGrass), dryness);
      col = glm::mix(col, toVec(palette.dirt), smooth(palette.dirtSlope * 0.6f, palette.dirtSlope, slope));
      const float rockiness = std::max(smooth(palette.rockSlope * 0.75f, palette.rockSlope, slope),
                                       smooth(palette.rockHeight - 0.08f, palette.rockHeight + 0.04f, height));
      col = glm::mix(col, toVec(palette.rock), rockiness);
      col = glm::vec4(glm::vec3(col) * (0.94f + 0.12f * jitter), 1.0f);
      m.colors.push_back(col);
    }
  }
  m.indices.reserve(std::size_t(resolution - 1) * std::size_t(resolution - 1) * 6);
  for (int r = 0; r + 1 < resolution; ++r) {
    for (int c = 0; c + 1 < resolution; ++c) {
      const auto at = [&](int cc, int rr) { return std::uint32_t(rr * resolution + cc); };
      // The collider's split, wound so that (b - a) x (c - a) points up like every other mesh's outside.
      m.indices.insert(m.indices.end(), {at(c, r), at(c, r + 1), at(c + 1, r)});
      m.indices.insert(m.indices.end(), {at(c + 1, r), at(c, r + 1), at(c + 1, r + 1)});
    }
  }
  if (skirt > 0) m.addSkirt(resolution, size, skirt);
  return m;
}

void TerrainMesh::addSkirt(int resolution, glm::vec3 size, float skirt) {
  // The border's points once around, each with the way out from the grid (corners diagonally, so
  // the skirt's outline is a square too).
  std::vector<std::uint32_t> border;
  const int last = resolution - 1;
  const auto at = [&](int c, int r) { return std::uint32_t(r * resolution + c); };
  for (int c = 0; c < last; ++c) border.push_back(at(c, 0));
  for (int r = 0; r < last; ++r) border.push_back(at(last, r));
  for (int c = last; c > 0; --c) border.push_back(at(c, last));
  for (int r = last; r > 0; --r) border.push_back(at(0, r));
  const std::uint32_t first = std::uint32_t(positions.size());
  for (std::uint32_t i : border) {
    const glm::vec3 p = positions[i];
    const glm::vec3 out{p.x <= 0        ? -1.0f
                        : p.x >= size.x ? 1.0f
                                        : 0.0f,
                        0,
                        p.z <= 0        ? -1.0f
                        : p.z >= size.z ? 1.0f
                                        : 0.0f};
    positions.push_back(p + out * skirt);
    normals.emplace_back(0, 1, 0);
    colors.push_back(colors[i]);
  }
  const std::size_t n = border.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t next = (k + 1) % n;
    const std::uint32_t a = border[k], b = border[next], oa = first + std::uint32_t(k),
                        ob = first + std::uint32_t(next);
    // Wound to face up like the grid, whichever way round the border runs.
    for (auto [x, y, z] : {std::array<std::uint32_t, 3>{a, oa, b}, std::array<std::uint32_t, 3>{b, oa, ob}}) {
      if (glm::cross(positions[y] - positions[x], positions[z] - positions[x]).y < 0) std::swap(y, z);
      indices.insert(indices.end(), {x, y, z});
    }
  }
}

}  // namespace prowl
