// The base of every collider component: its place in the physics world, its layer (the object's),
// trigger and enabled flags, and the triangles of its shape for the navigation builder.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/PhysicsTypes.h"

namespace prowl {

template <class T>
class TypeBuilder;

class PhysicsWorld;
class Rigidbody;

class Collider : public Behaviour {
 public:
  static void describe(TypeBuilder<Collider>& t);

  bool isTrigger() const { return isTrigger_; }
  // As a trigger, the layers whose colliders it reports (all by default): a foot that only cares
  // about the ground stays out of every other volume's events.
  LayerMask triggerLayers() const { return triggerLayers_; }
  void setTriggerLayers(LayerMask layers);
  void setIsTrigger(bool trigger);

  // The Rigidbody on this object or the nearest ancestor that has one.
  Rigidbody* attachedRigidbody() const;
  // Scenery: no Rigidbody or CharacterController on the object, and not a trigger.
  bool isStatic() const;

  // Appends the shape's triangles in world space, each facing outward ((b - a) x (c - a)).
  // Spheres and capsules give a coarse approximation.
  virtual void collectTriangles(std::vector<glm::vec3>& vertices, std::vector<int>& indices) const = 0;

  // The collider inside the physics world; empty while it is not in it.
  ColliderHandle handle() const { return handle_; }
  PhysicsWorld* physics() const { return world_; }

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // The shape in the object's local frame; the world scales it by the transform.
  virtual ShapeDesc shapeDesc() const = 0;
  // Puts the collider into the world; the character controller makes a capsule of its own.
  virtual ColliderHandle create(PhysicsWorld& world);
  // Brings the world's copy of the shape up to date; called after setters and before each step.
  virtual void syncShape();
  // Subclasses call this after changing their shape.
  void shapeChanged();
  // A coarse round shape around the local y axis (half the distance between the cap centres;
  // 0 gives a sphere), in world space.
  void appendRoundMesh(glm::vec3 center, float radius, float halfSegment, std::vector<glm::vec3>& vertices,
                       std::vector<int>& indices) const;
  Pose worldPose() const;
  std::uint64_t group() const;
  // Transform changes the world has already seen: moves since then are synced.
  void markPoseSynced();

  bool isTrigger_ = false;
  LayerMask triggerLayers_ = LayerMask::all();
  std::uint64_t group_ = 0;  // as last given to the world

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;

  // Pose, layer, trigger flag and shape into the world.
  void sync();
  // The object of the body or character this collider is part of, when that is an ancestor.
  GameObject* bodyAncestor() const;

  PhysicsWorld* world_ = nullptr;
  ColliderHandle handle_;
  std::uint64_t poseVersion_ = 0;
  ShapeDesc applied_;
  int appliedLayer_ = -1;
  bool appliedTrigger_ = false;
  bool warned_ = false;
};

}  // namespace prowl
