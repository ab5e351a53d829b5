// The physics scene: colliders, rigid bodies, character capsules, queries and trigger events,
// stepped at a fixed rate. Bullet stays behind its bridge; the API speaks glm and handles.
// In an engine it is the physics system: collider components register with it, it syncs them
// from their transforms each fixed step and delivers trigger events to their behaviours.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/ComponentList.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsTypes.h"

namespace prowl {

class Behaviour;
class Engine;
class GameObject;

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr float kFixedStep = 0.02f;

  PhysicsWorld();
  ~PhysicsWorld() override;
  int order() const override { return systemOrder::Physics; }
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Colliders. Bad sizes (negative, not finite) and bad meshes throw std::invalid_argument.
  ColliderHandle addCollider(const ColliderDesc& desc);
  // Removing or disabling a collider queues exit events for the triggers it was in.
  void removeCollider(ColliderHandle h);
  bool contains(ColliderHandle h) const;
  void setEnabled(ColliderHandle h, bool enabled);
  bool enabled(ColliderHandle h) const;
  void setTrigger(ColliderHandle h, bool isTrigger);
  void setTriggerMask(ColliderHandle h, std::uint32_t layerMask);
  bool isTrigger(ColliderHandle h) const;
  void setLayer(ColliderHandle h, std::uint32_t layer);
  std::uint32_t layer(ColliderHandle h) const;
  void setGroup(ColliderHandle h, std::uint64_t group);
  void setOwner(ColliderHandle h, Collider* owner);
  Collider* owner(ColliderHandle h) const;
  void setShape(ColliderHandle h, const ShapeDesc& shape);
  const ShapeDesc& shape(ColliderHandle h) const;
  // Moves the collider (teleports a body). Setting the pose it already has costs a comparison.
  void setPose(ColliderHandle h, const Pose& pose);
  Pose pose(ColliderHandle h) const;

  // Rigid bodies: a body turns one collider into a simulated (or kinematic) object.
  void setRigidBody(ColliderHandle h, const RigidBodyDesc& body);
  void removeRigidBody(ColliderHandle h);
  bool hasRigidBody(ColliderHandle h) const;
  void addImpulse(ColliderHandle h, glm::vec3 impulse);
  glm::vec3 velocity(ColliderHandle h) const;
  void setVelocity(ColliderHandle h, glm::vec3 velocity);
  // Bodies that moved in the last step (dynamic and awake), for writing poses back.
  const std::vector<ColliderHandle>& movedBodies() const;

  // Character capsules. A character is a collider too: rays, triggers and bodies see it.
  ColliderHandle addCharacter(const CharacterDesc& desc);
  void setCharacter(ColliderHandle h, const CharacterDesc& desc);
  bool isCharacter(ColliderHandle h) const;
  // Collide-and-slide by displacement; the result stays valid until the next move of this
  // character. dt only turns the movement into a velocity.
  const CharacterMove& moveCharacter(ColliderHandle h, glm::vec3 displacement, float dt);
  glm::vec3 characterVelocity(ColliderHandle h) const;
  bool characterGrounded(ColliderHandle h) const;

  // Stepping. step() accumulates time and runs whole fixed steps; stepFixed() runs exactly one.
  int step(float dt);
  void stepFixed(float dt = kFixedStep);
  glm::vec3 gravity() const;
  void setGravity(glm::vec3 gravity);

  // Trigger events since the last call: queued exits of removed or disabled colliders first,
  // then each step's enter, stay and exit events in a stable order.
  std::vector<TriggerEvent> takeTriggerEvents();
  const std::vector<TriggerEvent>& pendingTriggerEvents() const;

  // Queries. Rays ignore colliders whose inside they start in and the back of meshes.
  std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                    std::uint32_t layerMask = kDefaultRaycastLayers,
                                    bool includeTriggers = false) const;
  bool checkSphere(glm::vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                   bool includeTriggers = false) const;
  // Fills out (cleared first) with the colliders overlapping the sphere, in slot order.
  void overlapSphere(glm::vec3 center, float radius, std::uint32_t layerMask, bool includeTriggers,
                     std::vector<ColliderHandle>& out) const;

  std::size_t colliderCount() const;

  // --- in an engine ---

  void attach(Engine& engine) override;
  // Syncs colliders from their transforms, steps, writes bodies back, delivers trigger events.
  void fixedStep(Engine& engine) override;
  Engine* engine() const { return engine_; }

  // The colliders overlapping a sphere, as components, in slot order.
  std::vector<Collider*> overlapSphereColliders(glm::vec3 center, float radius, std::uint32_t layerMask = kAllLayers,
                                                bool includeTriggers = false) const;
  // Every collider component currently in the world (enabled, on an active object).
  const std::vector<Collider*>& colliders() const { return components_.items(); }

  // Called by the collider components as they come and go.
  void addComponent(Collider& c);
  void removeComponent(Collider& c);
  // Hands queued trigger events (exits of colliders just switched off) to the behaviours now.
  void deliverTriggerEvents();
  // Calls hook(behaviour) on each behaviour of the object, catching and logging what they throw.
  template <class F>
  void notify(GameObject& object, const char* hook, F&& f);

 private:
  void notifyEach(GameObject& object, const char* hook, void (*call)(Behaviour&, void*), void* ctx);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  Engine* engine_ = nullptr;
  ComponentList<Collider> components_;
  int deliveryDepth_ = 0;
  std::size_t notifyDepth_ = 0;
  // Checked references: a hook may destroy objects at once.
  std::deque<std::vector<Ref<Behaviour>>> scratch_;
};

template <class F>
void PhysicsWorld::notify(GameObject& object, const char* hook, F&& f) {
  using Fn = std::remove_reference_t<F>;
  notifyEach(
      object, hook, [](Behaviour& b, void* ctx) { (*static_cast<Fn*>(ctx))(b); }, &f);
}

}  // namespace prowl
