// Rotation helpers on glm quaternions in the engine's axis and Euler conventions.
#include "engine/math/Rotation.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Mathf.h"

namespace prowl::rotation {

namespace {

constexpr float kDegenerate = 1e-8f;
const glm::quat kIdentity(1, 0, 0, 0);

float wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  // Adding 360 to a tiny negative angle rounds to 360 itself.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

// Unit quaternion, or false for one too short to carry a rotation (the all-zero "unset" value).
bool normalised(glm::quat q, glm::quat& out) {
  const float len = glm::length(q);
  if (!(len > kDegenerate)) return false;
  out = q / len;
  return true;
}

}  // namespace

glm::quat angleAxis(float degrees, glm::vec3 axis) {
  const float len = glm::length(axis);
  if (!(len > kDegenerate)) return kIdentity;
  // glm's right-handed formula gives exactly this engine's turns with x right, y up, z forward:
  // +y takes +z toward +x, +x takes +z toward -y, +z takes +y toward -x.
  return glm::angleAxis(glm::radians(degrees), axis / len);
}

glm::quat fromEuler(glm::vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

glm::vec3 toEuler(glm::quat q) {
  if (!normalised(q, q)) return glm::vec3(0);
  // With q = yaw * pitch * roll: forward = (sin y cos p, -sin p, cos y cos p); the y components of
  // right and up are sin r cos p and cos r cos p.
  const glm::vec3 f = q * glm::vec3(0, 0, 1);
  const glm::vec3 u = q * glm::vec3(0, 1, 0);
  const glm::vec3 r = q * glm::vec3(1, 0, 0);
  // atan2 rather than asin(-f.y): asin loses most of its precision near straight up or down.
  const float pitch = std::atan2(-f.y, std::hypot(f.x, f.z));
  float yaw, roll;
  if (std::abs(f.y) < 0.99999f) {
    yaw = std::atan2(f.x, f.z);
    roll = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down, yaw and roll turn about the same axis: report it all as yaw.
    yaw = std::atan2(-r.z, r.x);
    roll = 0;
  }
  return {wrap360(pitch * mathf::kRadToDeg), wrap360(yaw * mathf::kRadToDeg), wrap360(roll * mathf::kRadToDeg)};
}

glm::vec3 rotate(glm::quat q, glm::vec3 v) { return q * v; }

glm::quat nlerp(glm::quat a, glm::quat b, float t) {
  t = mathf::clamp01(t);
  if (glm::dot(a, b) < 0) b = -b;
  const glm::quat mix(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
  glm::quat out;
  if (normalised(mix, out)) return out;
  // Only reachable toward an all-zero target at t = 1 (or between two unset values): keep a.
  return normalised(a, out) ? out : kIdentity;
}

glm::quat slerp(glm::quat a, glm::quat b, float t) {
  t = mathf::clamp01(t);
  glm::quat ua, ub;
  const bool hasA = normalised(a, ua), hasB = normalised(b, ub);
  if (!hasA || !hasB) return hasA ? ua : hasB ? ub : kIdentity;
  if (glm::dot(ua, ub) < 0) ub = -ub;
  glm::quat out;
  return normalised(glm::slerp(ua, ub, t), out) ? out : ua;
}

glm::quat fromToRotation(glm::vec3 from, glm::vec3 to) {
  const float lf = glm::length(from), lt = glm::length(to);
  if (!(lf > kDegenerate) || !(lt > kDegenerate)) return kIdentity;
  const glm::vec3 f = from / lf, t = to / lt;
  const float d = glm::dot(f, t);
  // The tolerance is wide on purpose: two unit vectors that are exact opposites can have a dot of
  // -0.9999998 after rounding, and their cross product is then zero.
  if (1.0f + d < 1e-6f) {
    glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(axis) < 1e-3f) axis = glm::cross(glm::vec3(1, 0, 0), f);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  // Half-way quaternion: (1 + cos, sin * axis) is twice the half-angle rotation, once normalised.
  const glm::vec3 c = glm::cross(f, t);
  glm::quat out;
  return normalised(glm::quat(1.0f + d, c.x, c.y, c.z), out) ? out : kIdentity;
}

glm::quat lookRotation(glm::vec3 forward, glm::vec3 up) {
  const float lf = glm::length(forward);
  if (!(lf > kDegenerate)) return kIdentity;
  const glm::vec3 f = forward / lf;
  glm::vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Up is missing or parallel to forward: fall back to world up, or when looking straight up or
    // down, to the up that keeps right on +x (a pure pitch).
    const glm::vec3 fallback = std::abs(f.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    r = glm::cross(fallback, f);
  }
  r = glm::normalize(r);
  const glm::vec3 u = glm::cross(f, r);
  glm::quat out;
  return normalised(glm::quat_cast(glm::mat3(r, u, f)), out) ? out : kIdentity;
}

float yawOf(glm::vec3 d) { return wrap360(std::atan2(d.x, d.z) * mathf::kRadToDeg); }

glm::vec3 forward(glm::quat q) { return q * glm::vec3(0, 0, 1); }
glm::vec3 right(glm::quat q) { return q * glm::vec3(1, 0, 0); }
glm::vec3 up(glm::quat q) { return q * glm::vec3(0, 1, 0); }

}  // namespace prowl::rotation
