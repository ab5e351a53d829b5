// Paw steps of a walking or running animal through the sound hub, at a pace that quickens with its
// speed over the ground; nothing while it stands, is carried through the air or the game is paused.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class FootstepSounds : public Behaviour {
 public:
  static void describe(TypeBuilder<FootstepSounds>& t);

  float minSpeed = 0.5f;  // metres per second over the ground below which the animal stands
  float walkSpeed = 2.0f;
  float runSpeed = 8.0f;
  float walkInterval = 0.42f;  // seconds between steps at walkSpeed and below
  float runInterval = 0.24f;   // at runSpeed and above
  // Faster than any animal runs: a move this fast is a placement, not a stride.
  static constexpr float kTeleportSpeed = 40.0f;

  // Seconds between steps at a ground speed of `speed`.
  float intervalAt(float speed) const;

 protected:
  void onEnable() override;
  void lateUpdate() override;

 private:
  bool onGround() const;
  void step(float speed);

  glm::vec3 lastPosition_{0, 0, 0};
  float sinceStep_ = 0;
};

}  // namespace prowl
