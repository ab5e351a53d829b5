// Scalar and vector helpers for gameplay code: clamped interpolation, angle wrapping, rounding and
// critically damped smoothing. Angles are degrees.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>

namespace prowl::mathf {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 1.0f / kRadToDeg;

float clamp01(float t);
float lerp(float a, float b, float t);  // t clamped to [0, 1]
glm::vec2 lerp(glm::vec2 a, glm::vec2 b, float t);
glm::vec3 lerp(glm::vec3 a, glm::vec3 b, float t);
float lerpUnclamped(float a, float b, float t);

// Nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
float roundHalfEven(float x);

// t wrapped into [0, length); 0 when length is not positive.
float repeat(float t, float length);

// Shortest signed turn from current to target, in [-180, 180].
float deltaAngle(float current, float target);

// Critically damped approach of target: moves current a step of deltaTime along a spring that
// settles in about smoothTime, never overshooting the target. currentVelocity carries the state
// from call to call.
float smoothDamp(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                 float maxSpeed = kInfinity);
// As smoothDamp, toward the equivalent of target nearest to current (the shorter way round).
float smoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float deltaTime,
                      float maxSpeed = kInfinity);
// The vector form: maxSpeed limits the length of the step, overshoot is judged along the approach.
glm::vec3 smoothDamp(glm::vec3 current, glm::vec3 target, glm::vec3& currentVelocity, float smoothTime, float deltaTime,
                     float maxSpeed = kInfinity);

}  // namespace prowl::mathf
