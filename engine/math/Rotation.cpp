// Rotation helpers.
#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

namespace prowl::rotation {

namespace {
constexpr float kDeg = 57.29578f;
float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
}  // namespace

glm::quat angleAxis(float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

glm::quat fromEuler(glm::vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

glm::vec3 toEuler(glm::quat q) {
  q = glm::normalize(q);
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  const glm::vec3 u = q * glm::vec3(0, 1, 0);
  const glm::vec3 r = q * glm::vec3(1, 0, 0);
  const float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f));
  float yaw, roll;
  if (std::abs(f.y) < 0.99999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: fold the roll into the yaw.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrap360(pitch * kDeg), wrap360(yaw * kDeg), wrap360(roll * kDeg)};
}

glm::vec3 rotate(glm::quat q, glm::vec3 v) { return q * v; }

glm::quat nlerp(glm::quat a, glm::quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  glm::quat r(a.w * (1 - t) + b.w * t, a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t, a.z * (1 - t) + b.z * t);
  const float len = glm::length(r);
  if (len < 1e-8f) return a;
  return r / len;
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::slerp(a, b, t));
}

glm::quat fromToRotation(glm::vec3 from, glm::vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (lf < 1e-8f || lt < 1e-8f) return glm::quat(1, 0, 0, 0);
  return glm::rotation(from / lf, to / lt);
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
  const float lf = glm::length(forward);
  if (lf < 1e-8f) return glm::quat(1, 0, 0, 0);
  const glm::vec3 f = forward / lf;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), f);
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float yawOf(glm::vec3 d) { return wrap360(std::atan2(d.x, d.z) * kDeg); }

glm::vec3 forward(glm::quat q) { return q * glm::vec3(0, 0, 1); }
glm::vec3 right(glm::quat q) { return q * glm::vec3(1, 0, 0); }
glm::vec3 up(glm::quat q) { return q * glm::vec3(0, 1, 0); }

}  // namespace prowl::rotation
