// An upright capsule moved by collide-and-slide: it slides along walls, climbs steps up to
// stepOffset and slopes up to slopeLimit, and tells its object's behaviours what it ran into.
// Switched off, it leaves the physics world and its moves do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/NonNegative.h"

namespace prowl {

class CharacterController : public Collider {
 public:
  static void describe(TypeBuilder<CharacterController>& t);

  // Moves by the displacement (metres, world axes) and returns the CollisionFlags bits that
  // touched. The transform moves at once; onControllerColliderHit runs for each hit before it
  // returns.
  std::uint8_t move(glm::vec3 displacement);

  glm::vec3 velocity() const { return velocity_; }  // movement of the last move over its frame time
  bool isGrounded() const { return grounded_; }
  std::uint8_t collisionFlags() const { return flags_; }

  float height() const { return height_; }
  float radius() const { return radius_; }
  glm::vec3 center() const { return center_; }
  float slopeLimit() const { return slopeLimit_; }
  float stepOffset() const { return stepOffset_; }
  float skinWidth() const { return skinWidth_; }
  // Negative sizes throw std::invalid_argument; the slope limit is clamped to [0, 180].
  void setHeight(float height);
  void setRadius(float radius);
  void setCenter(glm::vec3 center);
  void setSlopeLimit(float degrees);
  void setStepOffset(float offset);
  void setSkinWidth(float width);

  void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const override;

 protected:
  void onDisable() override;
  ShapeDesc shapeDesc() const override { return ShapeDesc::capsule(radius_, height_, center_); }
  ColliderHandle create(PhysicsWorld& world) override;
  void syncShape() override;

 private:
  CharacterDesc desc() const;

  NonNegative<float> height_{2.0f};
  NonNegative<float> radius_{0.5f};
  glm::vec3 center_{0.0f};
  float slopeLimit_ = 45.0f;
  NonNegative<float> stepOffset_{0.3f};
  NonNegative<float> skinWidth_{0.08f};

  glm::vec3 velocity_{0.0f};
  bool grounded_ = false;
  std::uint8_t flags_ = 0;
  CharacterDesc applied_;
  std::vector<ControllerColliderHit> hits_;
  std::vector<Ref<Collider>> hitLives_;  // hits_' colliders, checked without touching the heap
  bool delivering_ = false;
};

}  // namespace prowl
