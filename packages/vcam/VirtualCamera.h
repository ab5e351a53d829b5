// A virtual camera: a candidate view that the brain on the main camera follows while it is the
// highest-priority active one. It can follow a target from an offset in the target's frame (so it
// orbits as the target turns), look at another, or stay where the scene put it. A CameraCollider
// on the same object keeps the line to the follow target clear; a GroundFraming tilts the view to
// the ground around the target.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "packages/vcam/CameraState.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Transform;
class VcamSystem;

// How the follow offset is turned: with the target's whole rotation, with its heading only, or not.
enum class FollowBinding { LockToTarget, LockToTargetYaw, World };

template <>
struct EnumTraits<FollowBinding> {
  static constexpr std::pair<FollowBinding, std::string_view> values[] = {
      {FollowBinding::LockToTarget, "LockToTarget"},
      {FollowBinding::LockToTargetYaw, "LockToTargetYaw"},
      {FollowBinding::World, "World"}};
};

class VirtualCamera : public Behaviour {
 public:
  static void describe(TypeBuilder<VirtualCamera>& t);
  ~VirtualCamera() override;

  int priority = 10;
  Ref<Transform> follow;
  Ref<Transform> lookAt;
  float fieldOfView = 40;  // the lens, degrees

  glm::vec3 followOffset{0, 1, -4};  // behind and above, in the frame `binding` gives
  FollowBinding binding = FollowBinding::LockToTarget;
  float damping = 0;  // seconds to close most of the gap to the follow point; 0 sticks to it
  glm::vec3 lookAtOffset{0, 0, 0};

  // Optional orbit steered by input axes read through the package's axis provider.
  std::string orbitXAxis;         // turns the heading, e.g. "Mouse X"
  std::string orbitYAxis;         // tilts, e.g. "Mouse Y"
  glm::vec2 orbitSpeed{120, 60};  // degrees per second at full axis
  float orbitPitchMin = -30;
  float orbitPitchMax = 70;

  // This frame's view, noise included.
  const CameraState& state() const { return state_; }
  bool isLive() const;  // the one the brain follows now

  // Frame step 9, before the brains: place this camera and work out its view.
  void updateState(float dt, VcamSystem& system);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void unregister();

  CameraState state_;
  VcamSystem* system_ = nullptr;
  bool snap_ = true;       // the first update after activation ignores damping
  bool pulledIn_ = false;  // a camera collider moved the lens off unobstructed_ last frame
  glm::vec3 unobstructed_{0, 0, 0};
  float orbitYaw_ = 0;
  float orbitPitch_ = 0;
};

}  // namespace prowl
