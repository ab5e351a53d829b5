// A heightfield terrain: a square grid of heights over size.x by size.z metres, up to size.y,
// from the object's position (its minimum x and z corner). The renderer and the navigation
// builder read the same grid through heightfield() and heightAt().
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Heightfield.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

template <class T>
class RecordBuilder;

// Inline heights: n x n values in [0, 1], row-major, columns along +x, rows along +z.
struct TerrainHeights {
  std::vector<float> values;
};

// Generated rolling hills, so a scene can describe a large terrain in three numbers.
struct TerrainHills {
  NonNegative<float> amplitude{0.0f};   // fraction of the maximum height, 0 for flat ground
  NonNegative<float> frequency{0.05f};  // bumps per metre
  int seed = 0;
  static void describe(RecordBuilder<TerrainHills>& r);
};

template <>
struct FieldCodec<TerrainHeights> {
  static Json write(const TerrainHeights& v);
  static void read(const Json& j, TerrainHeights& v, const ReadContext& c);
  static void copy(const TerrainHeights& s, TerrainHeights& d, const CopyContext&) { d = s; }
};

class TerrainCollider : public Collider {
 public:
  static void describe(TypeBuilder<TerrainCollider>& t);

  // The grid in use (built on first use); never null.
  std::shared_ptr<const Heightfield> heightfield() const;
  // World height of the surface at world (x, z); the terrain is not rotated. Outside the grid the
  // nearest edge counts.
  float heightAt(float x, float z) const;

  // Replace the grid; they throw std::invalid_argument on bad values.
  void setHeights(int resolution, std::vector<float> heights);
  void setHills(int resolution, float amplitude, float frequency, int seed);
  glm::vec3 size() const { return size_; }
  void setSize(glm::vec3 size);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  ShapeDesc shapeDesc() const override;

 private:
  struct Key {
    int resolution;
    glm::vec3 size;
    std::size_t heights;
    float amplitude, frequency;
    int seed;
    bool operator==(const Key&) const = default;
  };
  Key key() const;
  void build() const;

  int resolution_ = 33;  // points per side when the grid is generated (heights give their own)
  NonNegative<glm::vec3> size_{glm::vec3(100.0f, 10.0f, 100.0f)};
  TerrainHeights heights_;
  TerrainHills hills_;

  mutable std::shared_ptr<const Heightfield> grid_;
  mutable Key built_{};
};

}  // namespace prowl
