// Range checks for what the physics world is given. Each throws std::invalid_argument with a
// message naming the value at fault.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

namespace prowl::physicschecks {

bool finite(glm::vec3 v);
void pose(const Pose& p);
void shape(const ShapeDesc& s);
void character(const CharacterDesc& d);
void layer(std::uint32_t layer);
void rigidBody(const RigidBodyDesc& body, bool isCharacter, ShapeType shape);
// what names the query in the message ("sphere check", "sphere overlap").
void sphereQuery(glm::vec3 center, float radius, const char* what);

}  // namespace prowl::physicschecks
