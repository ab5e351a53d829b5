// Triangle soups for the navigation tests: planes, boxes, ramps and a hilly terrain, y up.
#pragma once

#include <cmath>
#include <glm/vec3.hpp>
#include <vector>

namespace prowl::test {

struct Soup {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;

  int vertex(glm::vec3 v) {
    vertices.push_back(v);
    return static_cast<int>(vertices.size()) - 1;
  }
  // Corners in order around the quad; faces up when a -> b runs along +z and b -> c along +x.
  void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) {
    const int ia = vertex(a), ib = vertex(b), ic = vertex(c), id = vertex(d);
    indices.insert(indices.end(), {ia, ib, ic, ia, ic, id});
  }
  void plane(float x0, float z0, float x1, float z1, float y = 0.0f) {
    quad({x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0});
  }
  // A closed box: a walkable top and vertical sides.
  void box(glm::vec3 lo, glm::vec3 hi) {
    plane(lo.x, lo.z, hi.x, hi.z, hi.y);
    quad({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z});
    quad({lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z});
    quad({lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z});
    quad({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z});
  }
  // Rising along +z from (x0, y0, z0) to (x1, y0 + rise, z1).
  void ramp(float x0, float z0, float x1, float z1, float y0, float rise) {
    quad({x0, y0, z0}, {x0, y0 + rise, z1}, {x1, y0 + rise, z1}, {x1, y0, z0});
  }
};

// Rolling hills a few metres high, the kind of ground the animals roam.
inline float hillHeight(float x, float z) {
  return 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 1.0f * std::sin(x * 0.13f + z * 0.11f);
}

// A square terrain of `size` metres centred on the origin, sampled every `spacing` metres.
inline Soup terrain(float size, float spacing = 2.0f) {
  Soup s;
  const int n = static_cast<int>(size / spacing);
  const float half = size * 0.5f;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float x = -half + i * spacing, z = -half + j * spacing;
      s.vertices.push_back({x, hillHeight(x, z), z});
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + (n + 1), c = b + 1, d = a + 1;
      s.indices.insert(s.indices.end(), {a, b, c, a, c, d});
    }
  return s;
}

}  // namespace prowl::test
