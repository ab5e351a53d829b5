// Closed-form ray, sweep and overlap tests against boxes, spheres, capsules, triangles and
// height grids. The hot queries (rays, character moves on terrain) use these instead of the
// general iterative algorithms, which cost several times more.
#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <optional>

namespace prowl::shapemath {

struct RayHit {
  float t = 0.0f;  // distance along the unit direction
  glm::vec3 normal{0.0f};
};

// Shapes are centred at the origin of their local frame; capsules and boxes are axis-aligned
// there. A ray starting inside a solid does not hit it.
std::optional<RayHit> rayBox(glm::vec3 origin, glm::vec3 dir, glm::vec3 half, float maxT);
std::optional<RayHit> raySphere(glm::vec3 origin, glm::vec3 dir, float radius, float maxT);
std::optional<RayHit> rayCapsule(glm::vec3 origin, glm::vec3 dir, float radius, float halfSegment, float maxT);
// Front faces only: the front is where (b - a) x (c - a) points.
std::optional<RayHit> rayTriangle(glm::vec3 origin, glm::vec3 dir, glm::vec3 a, glm::vec3 b, glm::vec3 c, float maxT);
// Entry distance of a ray into an axis-aligned box (0 when it starts inside), if within maxT.
bool rayAabb(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi, float maxT, float& tEnter, float& tExit);

glm::vec3 closestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b);
glm::vec3 closestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c);
glm::vec3 closestOnBox(glm::vec3 p, glm::vec3 half);

struct SweepHit {
  float t = 0.0f;  // fraction of the displacement
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // from the contact toward the sphere's centre
};

// A sphere moved by delta against a front-facing triangle; reports the first contact in [0, maxT].
std::optional<SweepHit> sweepSphereTriangle(glm::vec3 center, float radius, glm::vec3 delta, glm::vec3 a, glm::vec3 b,
                                            glm::vec3 c, float maxT);

// A square grid of heights in metres, local frame: x = column * cellX, z = row * cellZ. Cells
// split as (c, r) (c, r+1) (c+1, r) and (c+1, r) (c, r+1) (c+1, r+1), both facing up.
struct HeightGrid {
  const float* heights = nullptr;
  int resolution = 0;
  float cellX = 1.0f;
  float cellZ = 1.0f;
  float maxHeight = 0.0f;

  float at(int column, int row) const { return heights[row * resolution + column]; }
};

std::optional<RayHit> rayHeightGrid(const HeightGrid& g, glm::vec3 origin, glm::vec3 dir, float maxT);
std::optional<SweepHit> sweepSphereHeightGrid(const HeightGrid& g, glm::vec3 center, float radius, glm::vec3 delta,
                                              float maxT);
// The surface counts as the top of a solid: a shape under it overlaps too.
bool sphereOverlapsHeightGrid(const HeightGrid& g, glm::vec3 center, float radius);
bool capsuleOverlapsHeightGrid(const HeightGrid& g, glm::vec3 a, glm::vec3 b, float radius);
// A box given by its centre, unit axes (columns) and half extents in the grid's frame.
bool boxOverlapsHeightGrid(const HeightGrid& g, glm::vec3 center, const glm::mat3& axes, glm::vec3 half);

// Squared distance between a segment and a triangle (0 when they cross).
float segmentTriangleDistance2(glm::vec3 p, glm::vec3 q, glm::vec3 a, glm::vec3 b, glm::vec3 c);
// Whether a triangle meets an axis-aligned box centred at the origin (separating axes).
bool boxTriangleOverlap(glm::vec3 half, glm::vec3 a, glm::vec3 b, glm::vec3 c);

}  // namespace prowl::shapemath
