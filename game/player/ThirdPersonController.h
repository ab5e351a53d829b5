// The second controller of a player-driven cat: the shared locomotion and actions, a sprint that no
// stamina gates, a display-only stamina bar, a view that widens toward 60 degrees while sprinting and
// the eating input. It publishes its input for the companion, which follows it.
#pragma once

#include "engine/core/Ref.h"
#include "game/player/PlayerCatController.h"

namespace prowl {

template <class T>
class TypeBuilder;

class ThirdPersonController : public PlayerCatController {
 public:
  static void describe(TypeBuilder<ThirdPersonController>& t);

  // The controller created last; the companion's attack reads its eating input.
  static inline Ref<ThirdPersonController> instance;

  bool canEat = false;
  float desiretime = 1.5f;

  // The field-of-view step: called by Move each frame that sprints, and once when a sprint ends.
  void BoostFOV();
  void ControlPlayerEnergy();

  // Sound hooks, called by name from the animal's clips.
  void AttackSound();
  void SpecialSound();

 protected:
  void awake() override;
  void onStart() override;
  void update() override;
  void lateUpdate() override;
  void Move() override;

 private:
  float targetFOV = 0;
  float elapsedtime = 0;
  bool isReached = false;
};

}  // namespace prowl
