// The player animal's controller: input to movement, jumping, gravity, slope lean, the orbit of the
// follow camera, the sprint view widening, the stamina bar, the actions and the sound hooks.
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Ref.h"
#include "game/player/PlayerCatController.h"

namespace prowl {

template <class T>
class TypeBuilder;

class GameObject;
class Text;

class CheetahController : public PlayerCatController {
 public:
  static void describe(TypeBuilder<CheetahController>& t);

  Ref<Text> energytext;
  Ref<GameObject> Runningsound;
  float IncreaseFOV = 0;
  float FOVtime = 0;
  AnimationCurve curve;

  void BoostFOV();
  void NormalFOV();

  void ControlPlayerEnergy();

  // Sound hooks, called by name from the animal's clips.
  void SpecialAtackSound();
  void PlayJumpStartSound();
  void PlayJumpEndSound();
  void PlayEatingSound();
  // The howl's and the paw swipes' sounds, called by the same clips.
  void PlayRoarSound();
  void PlayAttackSound();

 protected:
  void awake() override;
  void onStart() override;
  void update() override;
  void lateUpdate() override;
  void Move() override;

 private:
  Sequence targetFOV();
  Sequence normalFOV();

  // The curve at a sequence's clock, a fraction of the widening.
  float sampleCurve(float t) const;
  // True when every scene reference the steps rely on is bound; otherwise says which once.
  bool checkReferences();

  bool missingReported_ = false;
};

}  // namespace prowl
