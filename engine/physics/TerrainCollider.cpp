// Terrain collider component: builds its heightfield from inline heights or the hills record.
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Holds the terrain's settings and turns them into one shared Heightfield, made when it is first
// asked for. Calls for the shape, a height or the triangles go through heightfield() to build(),
// so they all work from the same grid. Inline heights take precedence over the hills record. The
// setters first try their values on a throwaway grid or a range test, then store them and call
// shapeChanged().
Json FieldCodec<TerrainHeights>::write(const TerrainHeights& v) { return v.values; }

void TerrainHills::describe(RecordBuilder<TerrainHills>& r) {
  r.field("amplitude", &TerrainHills::amplitude);
  r.field("frequency", &TerrainHills::frequency);
  r.field("seed", &TerrainHills::seed);
}

void FieldCodec<TerrainHeights>::read(const Json& j, TerrainHeights& v, const ReadContext& c) {
  const char* expected = "a square number (n x n, n from 2 to 4097) of heights between 0 and 1";
  if (!j.is_array()) c.fail(expected);
  // The rounded root is only a guess at the side; n * n below is the exact test. 10 values give 3,
  // and 9 is not 10, so they are refused.
  const auto n = static_cast<std::size_t>(std::lround(std::sqrt(double(j.size()))));
  if (n < 2 || n > 4097 || n * n != j.size())
    c.fail(std::string(expected) + " (got " + std::to_string(j.size()) + " values)");
  std::vector<float> values(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    const Json& h = j[i];
    // The negated range also refuses NaN, and at(i) ties the message to the offending entry.
    if (!h.is_number() || !(h.get<float>() >= 0.0f && h.get<float>() <= 1.0f)) c.at(i).fail("a height between 0 and 1");
    values[i] = h.get<float>();
  }
  v.values = std::move(values);
}

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
  t.name("TerrainCollider");
  t.base<Collider>();
  t.field("resolution", &TerrainCollider::resolution_);
  t.field("size", &TerrainCollider::size_);
  t.field("heights", &TerrainCollider::heights_);
  t.field("hills", &TerrainCollider::hills_);
  t.op("heightAt", [](TerrainCollider& self, float x, float z) { return self.heightAt(x, z); });
  t.check([](TerrainCollider& self, const ReadContext& where) {
    // Inline heights bring their own side length, so resolution is checked only when there are
    // none.
    if (self.heights_.values.empty() && (self.resolution_ < 2 || self.resolution_ > 4097))
      where.at("resolution").fail("a resolution from 2 to 4097");
    if (!(self.size_.value.x > 0.0f && self.size_.value.z > 0.0f))
      where.at("size").fail("a size greater than 0 in x and z");
  });
}

TerrainCollider::Key TerrainCollider::key() const {
  return Key{resolution_, size_.value, heights_.values.size(), hills_.amplitude, hills_.frequency, hills_.seed};
}

void TerrainCollider::build() const {
  const Key k = key();
  if (grid_ && k == built_) return;
  // Recorded before the attempt, so settings that fail are not tried again, nor their error logged
  // again, on every later call.
  built_ = k;
  glm::vec3 size = size_.value;
  try {
    if (!heights_.values.empty()) {
      const int n = int(std::lround(std::sqrt(double(heights_.values.size()))));
      grid_ = std::make_shared<Heightfield>(n, size, heights_.values);
    } else {
      grid_ = std::make_shared<Heightfield>(Heightfield::hills(std::clamp(resolution_, 2, 4097), size,
                                                               std::min(1.0f, hills_.amplitude.value), hills_.frequency,
                                                               std::uint32_t(hills_.seed)));
    }
    if (resolution_ < 2 || resolution_ > 4097)
      engine().log().error("TerrainCollider on " + gameObject().path() + ": resolution " + std::to_string(resolution_) +
                           " is outside 2-4097; using " + std::to_string(grid_->resolution()));
  } catch (const std::invalid_argument& e) {
    // Keep the scene playable on flat ground and say what was wrong.
    engine().log().error("TerrainCollider on " + gameObject().path() + ": " + e.what());
    // Raises x and z to at least 1 and the height to at least 0, so the flat substitute has a
    // usable area: (0, 10, 50) becomes (1, 10, 50).
    size = glm::max(size, glm::vec3(1.0f, 0.0f, 1.0f));
    grid_ = std::make_shared<Heightfield>(2, size, std::vector<float>(4, 0.0f));
  }
}

std::shared_ptr<const Heightfield> TerrainCollider::heightfield() const {
  build();
  return grid_;
}

ShapeDesc TerrainCollider::shapeDesc() const { return ShapeDesc::terrain(heightfield()); }

float TerrainCollider::heightAt(float x, float z) const {
  const auto grid = heightfield();
  const glm::vec3 p = transform().position(), s = transform().lossyScale();
  // Position and scale are undone to get grid coordinates, with a nearly zero scale taken as 1 to
  // avoid dividing by zero. At position 10 and scale 2, world x 30 is grid x 10.
  const float sx = std::abs(s.x) > 1e-6f ? std::abs(s.x) : 1.0f, sz = std::abs(s.z) > 1e-6f ? std::abs(s.z) : 1.0f;
  return p.y + std::abs(s.y) * grid->heightAt((x - p.x) / sx, (z - p.z) / sz);
}

void TerrainCollider::setHeights(int resolution, std::vector<float> heights) {
  // Comes before any member changes, so a throw leaves the collider as it was; heights is moved
  // from only afterwards.
  Heightfield check(resolution, size_.value, heights);  // throws on bad values
  resolution_ = resolution;
  heights_.values = std::move(heights);
  shapeChanged();
}

void TerrainCollider::setHills(int resolution, float amplitude, float frequency, int seed) {
  Heightfield::hills(resolution, size_.value, amplitude, frequency, std::uint32_t(seed));  // throws on bad values
  resolution_ = resolution;
  // build() prefers inline heights, so the hills would be ignored if these stayed.
  heights_.values.clear();
  hills_.amplitude = amplitude;
  hills_.frequency = frequency;
  hills_.seed = seed;
  shapeChanged();
}

void TerrainCollider::setSize(glm::vec3 size) {
  if (!(size.x > 0 && size.z > 0 && size.y >= 0))
    throw std::invalid_argument("TerrainCollider size must be positive in x and z and not negative in height");
  size_ = size;
  shapeChanged();
}

void TerrainCollider::collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const {
  const auto grid = heightfield();
  const std::size_t base = vertices.size();
  grid->collectTriangles(vertices, indices);
  const glm::mat4 m = transform().localToWorldMatrix();
  // The vectors may already hold other geometry, so only the vertices appended since base are
  // moved to world space.
  for (std::size_t i = base; i < vertices.size(); ++i) vertices[i] = glm::vec3(m * glm::vec4(vertices[i], 1.0f));
}

}  // namespace prowl
