// Plain data exchanged with PhysicsWorld: handles, shape and body descriptions, query results and
// events. Everything is in glm terms so no physics library type leaks out of the module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace prowl {

class Collider;
class Heightfield;

// Layer masks are 32-bit, one bit per layer (0-31).
constexpr std::uint32_t kAllLayers = 0xffffffffu;
constexpr std::uint32_t kIgnoreRaycastLayer = 2;
// What a ray hits when the caller names no mask: everything but the "ignore ray casts" layer.
constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

constexpr std::uint32_t layerBit(std::uint32_t layer) { return 1u << (layer & 31u); }

// A collider inside one PhysicsWorld. The generation makes a handle to a removed collider invalid
// even after its slot is reused.
struct ColliderHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;

  explicit operator bool() const { return generation != 0; }
  friend bool operator==(const ColliderHandle&, const ColliderHandle&) = default;
};

struct Pose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  friend bool operator==(const Pose&, const Pose&) = default;
};

enum class ShapeType { Box, Sphere, Capsule, Terrain, Mesh };

struct TriangleMesh {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;  // three per triangle; the front is where (b - a) x (c - a) points
};

// Sizes are in the collider's local space, before the pose's scale.
struct ShapeDesc {
  ShapeType type = ShapeType::Box;
  glm::vec3 size{1.0f};                            // box: full extents
  glm::vec3 center{0.0f};                          // offset of the shape from the pose's origin
  float radius = 0.5f;                             // sphere, capsule
  float height = 2.0f;                             // capsule: full height including both caps, along local y
  std::shared_ptr<const Heightfield> heightfield;  // terrain; the pose's origin is its (min x, min z) corner
  std::shared_ptr<const TriangleMesh> mesh;

  static ShapeDesc box(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Box;
    d.size = size;
    d.center = center;
    return d;
  }
  static ShapeDesc sphere(float radius, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Sphere;
    d.radius = radius;
    d.center = center;
    return d;
  }
  static ShapeDesc capsule(float radius, float height, glm::vec3 center = glm::vec3(0.0f)) {
    ShapeDesc d;
    d.type = ShapeType::Capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    return d;
  }
  static ShapeDesc terrain(std::shared_ptr<const Heightfield> heightfield) {
    ShapeDesc d;
    d.type = ShapeType::Terrain;
    d.heightfield = std::move(heightfield);
    return d;
  }
  static ShapeDesc triangles(std::shared_ptr<const TriangleMesh> mesh) {
    ShapeDesc d;
    d.type = ShapeType::Mesh;
    d.mesh = std::move(mesh);
    return d;
  }
};

struct ColliderDesc {
  ShapeDesc shape;
  Pose pose;
  std::uint32_t layer = 0;
  bool isTrigger = false;
  // A trigger reports only colliders on these layers (two triggers meet when each takes the other).
  std::uint32_t triggerMask = ~0u;
  bool enabled = true;
  // Colliders that share a non-zero group never collide with nor trigger each other (the parts of
  // one character or one body).
  std::uint64_t group = 0;
  Collider* owner = nullptr;  // handed back in hits and events; never dereferenced here
};

struct RigidBodyDesc {
  float mass = 1.0f;
  bool isKinematic = false;
  bool freezeRotation = false;
  bool useGravity = true;
  float linearDamping = 0.0f;
  float angularDamping = 0.05f;
};

// An upright capsule moved by collide-and-slide; rotation of the pose is ignored.
struct CharacterDesc {
  float radius = 0.5f;
  float height = 2.0f;
  glm::vec3 center{0.0f};
  float slopeLimit = 45.0f;  // degrees; steeper surfaces are walls
  float stepOffset = 0.3f;
  float skinWidth = 0.08f;
  Pose pose;
  std::uint32_t layer = 0;
  bool enabled = true;
  std::uint64_t group = 0;
  Collider* owner = nullptr;
};

enum CollisionFlags : std::uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4,
};

struct ControllerHit {
  ColliderHandle handle;
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  // A move runs as a horizontal pass then a vertical one; these describe the pass that touched:
  // its unit direction and how far it had travelled when it did.
  glm::vec3 moveDirection{0.0f};
  float moveLength = 0.0f;
};

// A move reports at most one hit per slide iteration of its three slides (along, stepping, down)
// and the landing of a step.
inline constexpr std::size_t kMaxMoveHits = 16;

struct CharacterMove {
  std::uint8_t flags = kCollidedNone;
  glm::vec3 velocity{0.0f};  // movement actually made / dt
  bool isGrounded = false;
  glm::vec3 position{0.0f};  // the pose's new origin
  std::vector<ControllerHit> hits;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  ColliderHandle handle;
  Collider* collider = nullptr;
};

enum class TriggerPhase { Enter, Stay, Exit };

// One overlapping pair in which at least one side is a trigger; a is the lower slot.
struct TriggerEvent {
  TriggerPhase phase = TriggerPhase::Enter;
  ColliderHandle a;
  ColliderHandle b;
  Collider* colliderA = nullptr;
  Collider* colliderB = nullptr;
};

}  // namespace prowl
