// The seedable random source.
#include "engine/core/Random.h"

#include <glm/geometric.hpp>

namespace prowl {

int Random::range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(gen_);
}

float Random::range(float min, float max) {
  if (max < min) std::swap(min, max);
  // Inclusive at both ends: draw on a grid that includes the top value.
  const uint64_t kSteps = (1ull << 24);
  const uint64_t r = gen_() % (kSteps + 1);
  return min + (max - min) * static_cast<float>(static_cast<double>(r) / static_cast<double>(kSteps));
}

float Random::value() { return range(0.0f, 1.0f); }

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

}  // namespace prowl
