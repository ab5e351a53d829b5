// Terrain height grid: validation, sampling on the collider's triangle split, and a seeded hills
// generator so scenes can describe large terrains in a few numbers.
#include "engine/physics/Heightfield.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <stdexcept>
#include <string>

namespace prowl {

namespace {

// Holds a square grid of normalised heights and answers height, normal and triangle queries from
// it. Both ways of making a grid end in the constructor, which refuses bad input, so the queries
// can rely on at least two points a side, cells of positive size and resolution squared values.
// Heights stay in [0, 1] in storage and become metres in sample, which the queries go through.
// heightAt and normalAt choose between a cell's two triangles by the same test, and
// collectTriangles cuts along that same diagonal, so the three must change together.
std::string str(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  // The loop stops at the point, so 2.000000 is now "2." and loses the point here, while 0.250000
  // has become 0.25 and stays.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Integer hash to [0, 1]; integer arithmetic keeps the grid identical across compilers.
float lattice(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  // Unsigned products wrap by definition, so overflow is harmless here and negative coordinates
  // convert to fixed values.
  std::uint32_t h = seed * 0x9E3779B9u;
  h ^= std::uint32_t(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= std::uint32_t(z) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  // Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215 / 16777216,
  // just under 1.
  return float(h >> 8) / float(1u << 24);
}

float valueNoise(float x, float z, std::uint32_t seed) {
  // floor, not a plain cast: -0.5 must fall in square -1 with fraction 0.5, where a cast would
  // give square 0 and a negative fraction.
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = std::int32_t(fx), iz = std::int32_t(fz);
  float tx = x - fx, tz = z - fz;
  // Smoothstep has zero slope at both ends, which hides creases along the lattice lines; 0.25
  // becomes 0.0625 * 2.5 = 0.15625.
  tx = tx * tx * (3.0f - 2.0f * tx);
  tz = tz * tz * (3.0f - 2.0f * tz);
  const float a = lattice(ix, iz, seed), b = lattice(ix + 1, iz, seed);
  const float c = lattice(ix, iz + 1, seed), d = lattice(ix + 1, iz + 1, seed);
  // Blends along x on both rows, then between the rows along z.
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * tz;
}

}  // namespace

Heightfield::Heightfield(int resolution, glm::vec3 size, std::vector<float> heights)
    : resolution_(resolution), size_(size), heights_(std::move(heights)) {
  // One point a side would leave no cell, and the cell sizes divide by resolution - 1.
  if (resolution < 2)
    throw std::invalid_argument("terrain resolution must be at least 2, got " + std::to_string(resolution));
  if (resolution > 4097)
    throw std::invalid_argument("terrain resolution must be at most 4097, got " + std::to_string(resolution));
  // Negated comparisons also refuse NaN, which fails every comparison. A height of 0 is allowed
  // and gives flat terrain.
  if (!(size.x > 0.0f) || !(size.z > 0.0f) || !(size.y >= 0.0f) || !std::isfinite(size.x) || !std::isfinite(size.y) ||
      !std::isfinite(size.z))
    throw std::invalid_argument("terrain size must be positive in x and z and not negative in height, got (" +
                                str(size.x) + ", " + str(size.y) + ", " + str(size.z) + ")");
  const std::size_t expected = std::size_t(resolution) * std::size_t(resolution);
  // Tests the member because the parameter has already been moved from.
  if (heights_.size() != expected)
    throw std::invalid_argument("terrain of resolution " + std::to_string(resolution) + " needs " +
                                std::to_string(expected) + " heights, got " + std::to_string(heights_.size()));
  for (std::size_t i = 0; i < heights_.size(); ++i) {
    if (!(heights_[i] >= 0.0f && heights_[i] <= 1.0f))
      throw std::invalid_argument("terrain height " + std::to_string(i) + " is " + str(heights_[i]) +
                                  "; heights must lie in [0, 1]");
  }
}

Heightfield Heightfield::hills(int resolution, glm::vec3 size, float amplitude, float frequency, std::uint32_t seed) {
  // Repeated ahead of the constructor's own test because the buffer size and the divisions by
  // resolution - 1 come first.
  if (resolution < 2 || resolution > 4097)
    throw std::invalid_argument("terrain resolution must be between 2 and 4097, got " + std::to_string(resolution));
  if (!(amplitude >= 0.0f && amplitude <= 1.0f))
    throw std::invalid_argument("hills amplitude must lie in [0, 1], got " + str(amplitude));
  // A frequency of 0 passes and gives a level grid, since every point then samples the noise at
  // the origin.
  if (!(frequency >= 0.0f) || !std::isfinite(frequency))
    throw std::invalid_argument("hills frequency must not be negative, got " + str(frequency));
  std::vector<float> heights(std::size_t(resolution) * std::size_t(resolution));
  const float cellX = size.x / float(resolution - 1), cellZ = size.z / float(resolution - 1);
  for (int row = 0; row < resolution; ++row) {
    for (int col = 0; col < resolution; ++col) {
      // Noise is sampled by position in metres, so resolution changes the detail and not the
      // hills. With 1 m cells and frequency 0.1, column 10 lands on x = 1, one lattice step along.
      const float x = float(col) * cellX * frequency, z = float(row) * cellZ * frequency;
      // Three octaves, normalised by their total weight so the result stays within [0, 1].
      const float n = (valueNoise(x, z, seed) + 0.5f * valueNoise(2.0f * x, 2.0f * z, seed + 1u) +
                       0.25f * valueNoise(4.0f * x, 4.0f * z, seed + 2u)) /
                      1.75f;
      // The clamp keeps rounding from producing a height the constructor would refuse.
      heights[std::size_t(row) * std::size_t(resolution) + std::size_t(col)] = std::clamp(n * amplitude, 0.0f, 1.0f);
    }
  }
  return Heightfield(resolution, size, std::move(heights));
}

float Heightfield::sample(int column, int row) const {
  column = std::clamp(column, 0, resolution_ - 1);
  row = std::clamp(row, 0, resolution_ - 1);
  return heights_[std::size_t(row) * std::size_t(resolution_) + std::size_t(column)] * size_.y;
}

float Heightfield::heightAt(float x, float z) const {
  const float gx = std::clamp(x / cellSizeX(), 0.0f, float(resolution_ - 1));
  const float gz = std::clamp(z / cellSizeZ(), 0.0f, float(resolution_ - 1));
  // A point on the far edge belongs to the last cell: with resolution 5, gx = 4 gives c = 3 and fx
  // = 1, so c + 1 stays on the grid.
  const int c = std::min(int(gx), resolution_ - 2), r = std::min(int(gz), resolution_ - 2);
  const float fx = gx - float(c), fz = gz - float(r);
  const float h00 = sample(c, r), h10 = sample(c + 1, r), h01 = sample(c, r + 1), h11 = sample(c + 1, r + 1);
  // Each side of the diagonal is a plane through three corners. With h00 = 0, h10 = 1, h01 = 2 and
  // h11 = 5, the point (0.25, 0.5) gives 0.25 + 1 = 1.25, and (0.75, 0.5) gives 5 - 0.75 - 2 =
  // 2.25.
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

glm::vec3 Heightfield::normalAt(float x, float z) const {
  const float gx = std::clamp(x / cellSizeX(), 0.0f, float(resolution_ - 1));
  const float gz = std::clamp(z / cellSizeZ(), 0.0f, float(resolution_ - 1));
  const int c = std::min(int(gx), resolution_ - 2), r = std::min(int(gz), resolution_ - 2);
  const float fx = gx - float(c), fz = gz - float(r);
  const float dx = cellSizeX(), dz = cellSizeZ();
  glm::vec3 n;
  // The normal is constant across a triangle: minus the slope in x, 1, minus the slope in z, taken
  // from that triangle's own edges. A rise of 1 over a 2 m cell in x gives (-0.5, 1, 0) before
  // normalising.
  if (fx + fz <= 1.0f)
    n = glm::vec3(-(sample(c + 1, r) - sample(c, r)) / dx, 1.0f, -(sample(c, r + 1) - sample(c, r)) / dz);
  else
    n = glm::vec3(-(sample(c + 1, r + 1) - sample(c, r + 1)) / dx, 1.0f,
                  -(sample(c + 1, r + 1) - sample(c + 1, r)) / dz);
  return glm::normalize(n);
}

void Heightfield::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  // Offsets the new indices past vertices already present, so several grids can append to the same
  // vectors.
  const int base = int(vertices.size());
  const float dx = cellSizeX(), dz = cellSizeZ();
  vertices.reserve(vertices.size() + std::size_t(resolution_) * std::size_t(resolution_));
  for (int r = 0; r < resolution_; ++r)
    for (int c = 0; c < resolution_; ++c) vertices.emplace_back(float(c) * dx, sample(c, r), float(r) * dz);
  indices.reserve(indices.size() + std::size_t(resolution_ - 1) * std::size_t(resolution_ - 1) * 6);
  for (int r = 0; r + 1 < resolution_; ++r) {
    for (int c = 0; c + 1 < resolution_; ++c) {
      const int i00 = base + r * resolution_ + c, i10 = i00 + 1;
      const int i01 = i00 + resolution_, i11 = i01 + 1;
      // From i00 the first edge runs along +z and the second along +x, and z cross x is +y.
      // Swapping two indices would turn the face down.
      indices.insert(indices.end(), {i00, i01, i10, i10, i01, i11});
    }
  }
}

}  // namespace prowl
