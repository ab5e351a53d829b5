// Rotation helpers in the engine's conventions: x right, y up, z forward; Euler degrees applied
// roll (z), then pitch (x), then yaw (y); a positive yaw turns forward toward right.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace prowl::rotation {

glm::quat fromEuler(glm::vec3 degrees);
glm::vec3 toEuler(glm::quat q);  // each angle in [0, 360)
glm::quat angleAxis(float degrees, glm::vec3 axis);
glm::vec3 rotate(glm::quat q, glm::vec3 v);
glm::quat nlerp(glm::quat a, glm::quat b, float t);  // shorter arc, t clamped
glm::quat slerp(glm::quat a, glm::quat b, float t);  // shorter arc, t clamped
glm::quat fromToRotation(glm::vec3 from, glm::vec3 to);
glm::quat lookRotation(glm::vec3 forward, glm::vec3 up = {0, 1, 0});
float yawOf(glm::vec3 direction);  // degrees in [0, 360)
glm::vec3 forward(glm::quat q);
glm::vec3 right(glm::quat q);
glm::vec3 up(glm::quat q);

}  // namespace prowl::rotation
