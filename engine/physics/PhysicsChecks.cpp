// Range checks for what the physics world is given: sizes, poses, characters, bodies and query
// spheres, each refused with a message naming the value.
#include "engine/physics/PhysicsChecks.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace prowl::physicschecks {

namespace {

// Tests descriptions against their ranges and throws at the first value that fails, changing
// nothing. Each check hands require a condition and a callable that builds the message, with num
// and vec formatting the values. character also runs pose on the pose it carries, while shape
// looks at geometry alone, so a collider's pose and layer need their own calls. Conditions are
// phrased to be true for good values, which makes NaN fail them.
std::string num(float v) {
  std::string s = std::to_string(v);
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  // The point shields the whole part from the loop: 10.000000 ends as 10, not 1, and 1.500000 as
  // 1.5.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}
std::string vec(glm::vec3 v) { return "(" + num(v.x) + ", " + num(v.y) + ", " + num(v.z) + ")"; }

// The message is only built when the check fails: poses are checked on every move.
template <class Message>
void require(bool ok, Message&& message) {
  // message runs before require returns, so callers' lambdas can capture by reference.
  if (!ok) throw std::invalid_argument(message());
}

}  // namespace

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Only finiteness is tested: a zero or negative scale passes, and so does a rotation that is not
// of unit length.
void pose(const Pose& p) {
  require(finite(p.position), [&] { return std::string("collider position must be finite, got " + vec(p.position)); });
  require(finite(p.scale), [&] { return std::string("collider scale must be finite, got " + vec(p.scale)); });
  require(std::isfinite(p.rotation.w) && std::isfinite(p.rotation.x) && std::isfinite(p.rotation.y) &&
              std::isfinite(p.rotation.z),
          [&] { return std::string("collider rotation must be finite"); });
}

// Apart from center, only the fields that the type uses are tested, so a box passes whatever its
// radius.
void shape(const ShapeDesc& s) {
  require(finite(s.center), [&] { return std::string("collider center must be finite, got " + vec(s.center)); });
  switch (s.type) {
    case ShapeType::Box:
      // Zero extents pass. The finite test is needed as well, since infinity is not below 0.
      require(finite(s.size) && s.size.x >= 0.0f && s.size.y >= 0.0f && s.size.z >= 0.0f,
              [&] { return std::string("box collider size must not be negative, got " + vec(s.size)); });
      break;
    case ShapeType::Sphere:
      require(std::isfinite(s.radius) && s.radius >= 0.0f,
              [&] { return std::string("sphere collider radius must not be negative, got " + num(s.radius)); });
      break;
    case ShapeType::Capsule:
      require(std::isfinite(s.radius) && s.radius >= 0.0f,
              [&] { return std::string("capsule collider radius must not be negative, got " + num(s.radius)); });
      // Height and radius are judged separately, so a height of 0.5 with a radius of 0.5 passes
      // although the two caps alone would need 1.
      require(std::isfinite(s.height) && s.height >= 0.0f,
              [&] { return std::string("capsule collider height must not be negative, got " + num(s.height)); });
      break;
    case ShapeType::Terrain:
      require(s.heightfield != nullptr, [&] { return std::string("terrain collider needs a heightfield"); });
      break;
    case ShapeType::Mesh:
      // A null mesh passes, unlike a null heightfield. So does a mesh with no triangles, which is
      // what MeshCollider supplies when its indices are bad.
      if (s.mesh) {
        require(s.mesh->indices.size() % 3 == 0, [&] {
          return std::string("mesh collider needs three indices per triangle, got " +
                             std::to_string(s.mesh->indices.size()) + " indices");
        });
        for (std::size_t i = 0; i < s.mesh->indices.size(); ++i) {
          const int v = s.mesh->indices[i];
          // Valid indices run from 0 to the vertex count less one: with 4 vertices, 3 passes and 4
          // fails.
          require(v >= 0 && std::size_t(v) < s.mesh->vertices.size(), [&] {
            return std::string("mesh collider index " + std::to_string(i) + " is " + std::to_string(v) +
                               " but there are " + std::to_string(s.mesh->vertices.size()) + " vertices");
          });
        }
        // Covers every vertex, including those no triangle uses.
        for (std::size_t i = 0; i < s.mesh->vertices.size(); ++i)
          require(finite(s.mesh->vertices[i]),
                  [&] { return std::string("mesh collider vertex " + std::to_string(i) + " is not finite"); });
      }
      break;
  }
}

void character(const CharacterDesc& d) {
  // Stricter than the capsule shape above, which accepts a radius of 0.
  require(std::isfinite(d.radius) && d.radius > 0.0f,
          [&] { return std::string("character controller radius must be greater than 0, got " + num(d.radius)); });
  require(std::isfinite(d.height) && d.height >= 0.0f,
          [&] { return std::string("character controller height must not be negative, got " + num(d.height)); });
  require(finite(d.center),
          [&] { return std::string("character controller center must be finite, got " + vec(d.center)); });
  require(std::isfinite(d.slopeLimit) && d.slopeLimit >= 0.0f && d.slopeLimit <= 180.0f, [&] {
    return std::string("character controller slope limit must lie in [0, 180] degrees, got " + num(d.slopeLimit));
  });
  require(std::isfinite(d.stepOffset) && d.stepOffset >= 0.0f, [&] {
    return std::string("character controller step offset must not be negative, got " + num(d.stepOffset));
  });
  require(std::isfinite(d.skinWidth) && d.skinWidth >= 0.0f,
          [&] { return std::string("character controller skin width must not be negative, got " + num(d.skinWidth)); });
  // The layer is unsigned, so one bound is enough. It keeps the layer within the 32-bit masks;
  // layerBit would wrap 32 round to layer 0.
  require(d.layer < 32,
          [&] { return std::string("character controller layer must be 0-31, got " + std::to_string(d.layer)); });
  pose(d.pose);
}

void layer(std::uint32_t layer) {
  require(layer < 32, [&] { return std::string("collider layer must be 0-31, got " + std::to_string(layer)); });
}

void rigidBody(const RigidBodyDesc& body, bool isCharacter, ShapeType shape) {
  require(!isCharacter, [&] { return std::string("a character controller cannot also be a rigid body"); });
  // A kinematic body may have a mass of 0, while one that is not kinematic needs more; negative or
  // infinite mass is refused for both.
  require(std::isfinite(body.mass) && body.mass >= 0.0f && (body.isKinematic || body.mass > 0.0f),
          [&] { return std::string("rigid body mass must be greater than 0, got " + num(body.mass)); });
  require(body.linearDamping >= 0.0f && body.angularDamping >= 0.0f,
          [&] { return std::string("rigid body damping must not be negative"); });
  // The shape matters only for bodies that are not kinematic; a kinematic body may use any type.
  require(body.isKinematic || (shape != ShapeType::Terrain && shape != ShapeType::Mesh),
          [&] { return std::string("a terrain or mesh collider can only be static or kinematic"); });
}

void sphereQuery(glm::vec3 center, float radius, const char* what) {
  // A radius of 0 passes. what is made a std::string first because two character pointers cannot
  // be added.
  require(std::isfinite(radius) && radius >= 0.0f,
          [&] { return std::string(what) + " radius must not be negative, got " + num(radius); });
  require(finite(center), [&] { return std::string(what) + " center must be finite, got " + vec(center); });
}

}  // namespace prowl::physicschecks
