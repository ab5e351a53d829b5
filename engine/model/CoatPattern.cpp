// Coat marks from cellular noise (spots, rosettes) and wobbling bands (stripes), and the belly.
#include "engine/model/CoatPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace prowl {

namespace {

float smooth(float e0, float e1, float x) {
  const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

std::uint32_t hash(int x, int y, int z) {
  std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + std::uint32_t(z) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

float hash01(int x, int y, int z, std::uint32_t salt) { return float((hash(x, y, z) ^ salt) & 0xffffu) / 65536.0f; }

struct Cell {
  float distance;    // to the nearest feature point, in cells
  glm::vec3 offset;  // from that point to the sample, in cells
  std::uint32_t id;
};

// Cells are counted in ints; past about a million cells out (20 km at the finest spacing) every
// point falls in the edge cells, which leaves a part that big without marks there.
constexpr float kCellReach = float(1 << 20);

// The nearest of one jittered point per unit cell.
Cell nearest(glm::vec3 p) {
  const glm::vec3 base = glm::clamp(glm::floor(p), glm::vec3(-kCellReach), glm::vec3(kCellReach));
  Cell best{1e9f, {}, 0};
  for (int dz = -1; dz <= 1; ++dz)
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int cx = int(base.x) + dx, cy = int(base.y) + dy, cz = int(base.z) + dz;
        const glm::vec3 feature =
            glm::vec3(float(cx), float(cy), float(cz)) +
            glm::vec3(hash01(cx, cy, cz, 0x1234u), hash01(cx, cy, cz, 0x5678u), hash01(cx, cy, cz, 0x9abcu)) * 0.8f +
            glm::vec3(0.1f);
        const float d = glm::length(p - feature);
        if (d < best.distance) best = {d, p - feature, hash(cx, cy, cz)};
      }
  return best;
}

// Smooth noise in about [-1, 1] for wobbling the stripes.
float wobble(glm::vec3 p) {
  return std::sin(p.x * 1.7f + 0.3f) * 0.5f + std::sin(p.y * 2.3f + p.z * 0.9f) * 0.35f + std::sin(p.z * 3.1f) * 0.15f;
}

}  // namespace

std::optional<CoatMarks> CoatPattern::marksFromName(std::string_view name) {
  if (name == "plain") return CoatMarks::Plain;
  if (name == "spots") return CoatMarks::Spots;
  if (name == "rosettes") return CoatMarks::Rosettes;
  if (name == "stripes") return CoatMarks::Stripes;
  return std::nullopt;
}

glm::vec4 CoatPattern::paint(glm::vec3 position, glm::vec3 normal) const {
  // The underside: paler where the surface faces down.
  const float under = smooth(-0.1f, -0.6f, normal.y);
  float ink = 0;
  const glm::vec3 p = position / std::max(scale, 0.01f);
  switch (marks) {
    case CoatMarks::Plain:
      break;
    case CoatMarks::Spots: {
      const Cell c = nearest(p);
      ink = 1 - smooth(0.3f, 0.38f, c.distance);
      break;
    }
    case CoatMarks::Rosettes: {
      const Cell c = nearest(p * 0.75f);
      // A broken ring round each point; its heart a shade darker than the ground colour.
      const float ring = smooth(0.17f, 0.23f, c.distance) * (1 - smooth(0.4f, 0.46f, c.distance));
      const float angle = std::atan2(c.offset.y + c.offset.x * 0.3f, c.offset.z - c.offset.x * 0.3f);
      const float gaps = smooth(-0.35f, 0.1f, std::sin(angle * 3 + float(c.id % 7)));
      ink = std::max(ring * gaps, (1 - smooth(0.12f, 0.22f, c.distance)) * 0.3f);
      break;
    }
    case CoatMarks::Stripes: {
      // Bands across the body's length that lean and wobble, thinning out toward the belly.
      const float f = p.z * 0.8f + p.y * 0.25f + wobble(p * 0.6f) * 0.35f;
      const float band = std::abs(f - std::floor(f) - 0.5f);
      ink = (1 - smooth(0.1f, 0.17f, band)) * (1 - smooth(-0.2f, -0.5f, normal.y));
      break;
    }
  }
  // Marks thin out over the belly; one colour per vertex, so the stronger of the two wins.
  ink *= 1 - under * 0.8f;
  if (ink > under) return {mark.r, mark.g, mark.b, std::clamp(ink, 0.0f, 1.0f)};
  return {belly.r, belly.g, belly.b, under * 0.85f};
}

}  // namespace prowl
