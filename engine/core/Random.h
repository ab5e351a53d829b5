// The seedable random source: integers uniform in [min, max), floats in [min, max], unit-ball points.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

namespace prowl {

class Random {
 public:
  explicit Random(uint64_t seed = 1) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }

  int range(int min, int max);        // [min, max); min when max <= min
  float range(float min, float max);  // [min, max]
  float value();                      // [0, 1]
  glm::vec3 insideUnitSphere();

 private:
  std::mt19937_64 gen_;
};

}  // namespace prowl
