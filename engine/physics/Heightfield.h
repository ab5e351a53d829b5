// A square grid of terrain heights shared by the terrain collider, the renderer and the
// navigation builder, so all three see exactly the same surface.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace prowl {

class Heightfield {
 public:
  // heights: resolution x resolution values in [0, 1], row-major, columns along +x and rows
  // along +z; size = (extent x, maximum height, extent z). Throws std::invalid_argument.
  Heightfield(int resolution, glm::vec3 size, std::vector<float> heights);

  // Rolling hills from layered value noise; amplitude is the fraction of the maximum height used,
  // frequency is in bumps per metre. The same seed gives the same grid on every machine.
  static Heightfield hills(int resolution, glm::vec3 size, float amplitude, float frequency, std::uint32_t seed);

  int resolution() const { return resolution_; }
  glm::vec3 size() const { return size_; }
  const std::vector<float>& heights() const { return heights_; }  // normalised, 0-1
  float cellSizeX() const { return size_.x / float(resolution_ - 1); }
  float cellSizeZ() const { return size_.z / float(resolution_ - 1); }

  // Height in metres of grid point (column, row).
  float sample(int column, int row) const;

  // Surface height and normal at local (x, z), measured from the grid's (min x, min z) corner.
  // Points outside the grid take the nearest edge. Each cell is split into the triangles
  // (c, r) (c+1, r) (c, r+1) and (c+1, r) (c+1, r+1) (c, r+1), the split the collider uses.
  float heightAt(float x, float z) const;
  glm::vec3 normalAt(float x, float z) const;

  // Appends the grid's triangles in local space, each facing up: (b - a) x (c - a) points to +y.
  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const;

 private:
  int resolution_;
  glm::vec3 size_;
  std::vector<float> heights_;
};

}  // namespace prowl
