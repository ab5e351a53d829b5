// Rotation helpers in the engine's conventions: x right, y up, z forward; Euler degrees applied
// roll (z), then pitch (x), then yaw (y); a positive yaw turns forward toward right.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace prowl::rotation {

// q = yaw(y) * pitch(x) * roll(z). Positive pitch tips forward down, positive roll tips up toward -x.
glm::quat fromEuler(glm::vec3 degrees);
// Each angle in [0, 360). Looking straight up or down the roll is folded into the yaw.
glm::vec3 toEuler(glm::quat q);
// Identity for a zero axis.
glm::quat angleAxis(float degrees, glm::vec3 axis);
glm::vec3 rotate(glm::quat q, glm::vec3 v);
// Both interpolate along the shorter arc with t clamped to [0, 1] and return a unit quaternion. An
// all-zero endpoint (an unset rotation) contributes nothing: the other endpoint comes back.
glm::quat nlerp(glm::quat a, glm::quat b, float t);
glm::quat slerp(glm::quat a, glm::quat b, float t);
// The smallest rotation taking the direction of `from` onto that of `to`; for opposite directions
// a half turn about some perpendicular axis; identity if either is zero.
glm::quat fromToRotation(glm::vec3 from, glm::vec3 to);
// Maps +z onto forward and +y as near `up` as forward allows; identity for a zero forward.
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
// Heading of a direction on the horizontal plane: atan2(x, z) in degrees, in [0, 360).
float yawOf(glm::vec3 direction);
glm::vec3 forward(glm::quat q);
glm::vec3 right(glm::quat q);
glm::vec3 up(glm::quat q);

}  // namespace prowl::rotation
