// Primitive shape generation. Round shapes are made at unit size and scaled, which keeps their
// normals exact (an affine scale maps normals by the inverse scale); the capsule is built at its
// real proportions so its caps stay round when it is stretched.
#include "engine/model/PrimitiveMesh.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

namespace prowl {

namespace {

constexpr float kPi = 3.14159265358979f;

void addQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // a b c d counter-clockwise from outside
  m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

std::uint32_t addVertex(Mesh& m, glm::vec3 p, glm::vec3 n) {
  m.positions.push_back(p);
  m.normals.push_back(glm::normalize(n));
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

Mesh unitBox() {
  Mesh m;
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      const glm::vec3 n = axes[axis] * sign;
      const glm::vec3 u = axes[(axis + 1) % 3] * sign;  // u x v = n keeps the face counter-clockwise
      const glm::vec3 v = axes[(axis + 2) % 3];
      const glm::vec3 c = n * 0.5f;
      const auto a = addVertex(m, c - u * 0.5f - v * 0.5f, n);
      const auto b = addVertex(m, c + u * 0.5f - v * 0.5f, n);
      const auto cc = addVertex(m, c + u * 0.5f + v * 0.5f, n);
      const auto d = addVertex(m, c - u * 0.5f + v * 0.5f, n);
      addQuad(m, a, b, cc, d);
    }
  }
  return m;
}

// Point on the unit circle of radius 0.5 in the xz plane; angle 0 is +x, growing toward -z so that
// rings run counter-clockwise seen from +y.
glm::vec2 around(int i, int segments) {
  const float t = 2 * kPi * float(i) / float(segments);
  return {std::cos(t), -std::sin(t)};
}

Mesh unitSphere(int segments) {
  Mesh m;
  const int rings = std::max(2, segments / 2);
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * float(r) / float(rings);  // 0 at the top
    for (int s = 0; s <= segments; ++s) {
      const glm::vec2 c = around(s, segments);
      const glm::vec3 n{std::sin(phi) * c.x, std::cos(phi), std::sin(phi) * c.y};
      addVertex(m, n * 0.5f, n);
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto a = std::uint32_t(r * row + s), b = std::uint32_t((r + 1) * row + s);
      // top row vertex a, a+1; bottom row b, b+1: (a, b, b+1, a+1) faces outward
      // The pole rows collapse to a point, so one triangle of their quads has no area.
      if (r != 0) m.indices.insert(m.indices.end(), {a, b + 1, a + 1});
      if (r != rings - 1) m.indices.insert(m.indices.end(), {a, b, b + 1});
    }
  }
  return m;
}

// Side of a unit cylinder or cone (radius 0.5 at the bottom, `topRadius` at the top, height 1).
void addSide(Mesh& m, int segments, float topRadius) {
  const float slope = 0.5f - topRadius;  // outward normal of the side leans up by the radius change
  const auto base = static_cast<std::uint32_t>(m.positions.size());
  for (int s = 0; s <= segments; ++s) {
    const glm::vec2 c = around(s, segments);
    const glm::vec3 n{c.x, slope, c.y};
    if (topRadius > 0) {
      addVertex(m, {c.x * 0.5f, -0.5f, c.y * 0.5f}, n);
      addVertex(m, {c.x * topRadius, 0.5f, c.y * topRadius}, n);
    } else {
      // the apex gets one vertex per side, its normal halfway round, so the tip shades smoothly
      const glm::vec2 mid = around(2 * s + 1, 2 * segments);
      addVertex(m, {c.x * 0.5f, -0.5f, c.y * 0.5f}, n);
      addVertex(m, {0, 0.5f, 0}, {mid.x, slope, mid.y});
    }
  }
  for (int s = 0; s < segments; ++s) {
    const auto b0 = base + std::uint32_t(2 * s), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
    if (topRadius > 0) {
      addQuad(m, b0, b1, t1, t0);
    } else {
      m.indices.insert(m.indices.end(), {b0, b1, t0});
    }
  }
}

void addCap(Mesh& m, int segments, float y, float radius) {
  const glm::vec3 n{0, y > 0 ? 1.0f : -1.0f, 0};
  const auto centre = addVertex(m, {0, y, 0}, n);
  for (int s = 0; s <= segments; ++s) {
    const glm::vec2 c = around(s, segments);
    addVertex(m, {c.x * radius, y, c.y * radius}, n);
  }
  for (int s = 0; s < segments; ++s) {
    const auto a = centre + 1 + std::uint32_t(s);
    if (y > 0) {
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
    } else {
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    }
  }
}

Mesh capsule(glm::vec3 size, int segments) {
  Mesh m;
  const float a = size.x * 0.5f, c = size.z * 0.5f;
  const float b = std::min(std::min(a, c), size.y * 0.5f);  // cap height
  const float half = size.y * 0.5f - b;                     // half length of the straight middle
  const int capRings = std::max(2, segments / 4);
  // Rows from the top pole to the bottom pole; the equator row is doubled (top and bottom of the
  // straight part), which makes the straight part a plain band.
  std::vector<std::pair<float, float>> rows;  // (phi, centre y of the cap)
  for (int r = 0; r <= capRings; ++r) rows.emplace_back(0.5f * kPi * float(r) / float(capRings), half);
  for (int r = 0; r <= capRings; ++r) rows.emplace_back(0.5f * kPi * (1.0f + float(r) / float(capRings)), -half);
  for (const auto& [phi, cy] : rows) {
    for (int s = 0; s <= segments; ++s) {
      const glm::vec2 dir = around(s, segments);
      const glm::vec3 unit{std::sin(phi) * dir.x, std::cos(phi), std::sin(phi) * dir.y};
      const glm::vec3 p{unit.x * a, cy + unit.y * b, unit.z * c};
      addVertex(m, p, {unit.x / a, unit.y / b, unit.z / c});
    }
  }
  const int row = segments + 1;
  for (std::size_t r = 0; r + 1 < rows.size(); ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto top = std::uint32_t(r * row + s), bottom = std::uint32_t((r + 1) * row + s);
      addQuad(m, top, bottom, bottom + 1, top + 1);
    }
  }
  // Pole rows collapse to a point; their degenerate triangles carry no area and are dropped.
  std::vector<std::uint32_t> kept;
  kept.reserve(m.indices.size());
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 e = glm::cross(m.positions[m.indices[i + 1]] - m.positions[m.indices[i]],
                                   m.positions[m.indices[i + 2]] - m.positions[m.indices[i]]);
    if (glm::dot(e, e) > 1e-14f) kept.insert(kept.end(), m.indices.begin() + long(i), m.indices.begin() + long(i) + 3);
  }
  m.indices = std::move(kept);
  return m;
}

}  // namespace

std::optional<PrimitiveShape> PrimitiveMesh::shapeFromName(std::string_view name) {
  if (name == "box") return PrimitiveShape::Box;
  if (name == "sphere") return PrimitiveShape::Sphere;
  if (name == "capsule") return PrimitiveShape::Capsule;
  if (name == "cylinder") return PrimitiveShape::Cylinder;
  if (name == "cone") return PrimitiveShape::Cone;
  if (name == "spike") return PrimitiveShape::Spike;
  if (name == "none") return PrimitiveShape::None;
  return std::nullopt;
}

const char* PrimitiveMesh::shapeName(PrimitiveShape shape) {
  switch (shape) {
    case PrimitiveShape::Box:
      return "box";
    case PrimitiveShape::Sphere:
      return "sphere";
    case PrimitiveShape::Capsule:
      return "capsule";
    case PrimitiveShape::Cylinder:
      return "cylinder";
    case PrimitiveShape::Cone:
      return "cone";
    case PrimitiveShape::Spike:
      return "spike";
    case PrimitiveShape::None:
      return "none";
  }
  return "none";
}

Mesh PrimitiveMesh::build(PrimitiveShape shape, glm::vec3 size, int segments) {
  if (!(size.x > 0) || !(size.y > 0) || !(size.z > 0) || !std::isfinite(size.x + size.y + size.z)) {
    throw std::invalid_argument("primitive size must be positive in every axis");
  }
  if (segments < 3) throw std::invalid_argument("a round primitive needs at least 3 segments");
  Mesh unit;
  switch (shape) {
    case PrimitiveShape::None:
      return {};
    case PrimitiveShape::Capsule:
      return capsule(size, segments);
    case PrimitiveShape::Box:
      unit = unitBox();
      break;
    case PrimitiveShape::Sphere:
      unit = unitSphere(segments);
      break;
    case PrimitiveShape::Cylinder:
      addSide(unit, segments, 0.5f);
      addCap(unit, segments, 0.5f, 0.5f);
      addCap(unit, segments, -0.5f, 0.5f);
      break;
    case PrimitiveShape::Cone:
      addSide(unit, segments, 0.0f);
      addCap(unit, segments, -0.5f, 0.5f);
      break;
    case PrimitiveShape::Spike:
      addSide(unit, segments, 0.0f);
      break;
  }
  Mesh out;
  out.append(unit, glm::scale(glm::mat4(1.0f), size));
  return out;
}

}  // namespace prowl
