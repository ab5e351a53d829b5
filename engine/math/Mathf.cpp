// Scalar and vector helpers for gameplay code.
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace prowl::mathf {

float clamp01(float t) {
  // Written so that NaN comes out as 0 rather than poisoning an interpolation.
  if (!(t > 0.0f)) return 0.0f;
  return t < 1.0f ? t : 1.0f;
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
glm::vec2 lerp(glm::vec2 a, glm::vec2 b, float t) { return a + (b - a) * clamp01(t); }
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t) { return a + (b - a) * clamp01(t); }
float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float roundHalfEven(float x) {
  if (!std::isfinite(x)) return x;
  const float whole = std::trunc(x);
  // x - trunc(x) is exact in floats, so a tie is detected exactly.
  if (std::abs(x - whole) == 0.5f) return std::fmod(whole, 2.0f) == 0.0f ? whole : whole + std::copysign(1.0f, x);
  return std::round(x);
}

float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = t - std::floor(t / length) * length;
  // Rounding can land exactly on length (e.g. a tiny negative t); fold that back to 0.
  return r >= length || r < 0.0f ? 0.0f : r;
}

float deltaAngle(float current, float target) {
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float originalTarget = target;
  const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
  const float change = std::clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
    // Passed (or sits on) the target: stop there. The velocity is (output - target) / dt, which is
    // 0; set it directly so a zero time step does not produce 0 / 0.
    output = originalTarget;
    currentVelocity = 0.0f;
  }
  return output;
}

float smoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                      float maxSpeed) {
  target = current + deltaAngle(current, target);
  return smoothDamp(current, target, currentVelocity, smoothTime, deltaTime, maxSpeed);
}

glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& currentVelocity, float smoothTime, float deltaTime,
                     float maxSpeed) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 originalTarget = target;
  const float maxChange = std::max(0.0f, maxSpeed) * smoothTime;
  glm::vec3 change = current - target;
  const float len = glm::length(change);
  if (len > maxChange) change *= maxChange / len;
  target = current - change;
  const glm::vec3 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * e;
  glm::vec3 output = target + (change + temp) * e;
  if (glm::dot(originalTarget - current, output - originalTarget) > 0.0f) {
    output = originalTarget;
    currentVelocity = glm::vec3(0.0f);
  }
  return output;
}

}  // namespace prowl::mathf
