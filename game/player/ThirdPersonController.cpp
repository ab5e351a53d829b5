// The second controller of a player-driven cat.
#include "game/player/ThirdPersonController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "game/presentation/AudioScript.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {
// Drives a player cat frame by frame: update reads the input, settles whether it sprints, then
// runs the jump, the ground check and Move, while lateUpdate turns the camera. Move derives
// targetSpeed from the sprint flag and the move input, and that value decides both the
// field-of-view step and whether the stamina bar drains or refills. So sprint must be set before
// Move, and targetSpeed before ControlPlayerEnergy.
constexpr float kWideFieldOfView = 60.0f;
constexpr float kSlopeRayLength = 1.5f;
constexpr float kWalkingSpeed = 2.0f;  // stamina drains at this target speed whatever MoveSpeed is
constexpr float kSprintDrainPerFrame = 0.1f;
constexpr float kWalkDrainPerFrame = 0.025f;
constexpr float kRefillPerSecond = 13.0f;
}  // namespace

void ThirdPersonController::describe(TypeBuilder<ThirdPersonController>& t) {
  using C = ThirdPersonController;
  t.name("ThirdPersonController");
  t.base<PlayerCatController>();
  t.state("targetFOV", &C::targetFOV);
  t.state("canEat", &C::canEat);
  t.field("desiretime", &C::desiretime);
  t.state("elapsedtime", &C::elapsedtime);
  t.state("isReached", &C::isReached);

  t.op("BoostFOV", &C::BoostFOV);
  t.op("ControlPlayerEnergy", &C::ControlPlayerEnergy);
  t.op("AttackSound", &C::AttackSound);
  t.op("SpecialSound", &C::SpecialSound);
}

void ThirdPersonController::awake() {
  instance = this;
  if (!_mainCamera) _mainCamera = world().findWithTag("MainCamera");
}

void ThirdPersonController::onStart() {
  startLocomotion();
  isFilled = true;
  // The camera's own view at start is the narrow end of the widening, so it is taken before
  // BoostFOV first writes to the camera.
  if (vcam) currentFOV = vcam->fieldOfView;
  targetFOV = kWideFieldOfView;
}

void ThirdPersonController::update() {
  lookUpAnimator();
  readPlayerInput();
  sprint = input().getKey(kSprintKey) && !isDead();

  JumpAndGravity();
  GroundedCheck();
  Move();
}

void ThirdPersonController::lateUpdate() { CameraRotation(); }

void ThirdPersonController::Move() {
  // Leaving here skips the whole rest of the step during a howl, including the view, the stamina
  // bar and the action inputs.
  if (inState("Howling")) return;

  targetSpeed = sprint ? SprintSpeed : MoveSpeed;
  // Holding the sprint key while standing still must not count as a sprint, so the speed drops to
  // zero before the test below.
  if (!hasMoveInput()) targetSpeed = 0.0f;

  const float m = Locomote();

  if (targetSpeed > MoveSpeed) {
    running = true;
    BoostFOV();
  } else if (running) {
    // Clearing the flag first sends BoostFOV down its other branch, and keeps this block to the
    // one frame in which the sprint ends.
    running = false;
    BoostFOV();
  }

  RotatePlayer(kSlopeRayLength, SlopeLean::Spherical);
  writeLocomotionParameters(m);

  ControlPlayerEnergy();
  if (!ActionInputs(!sprint)) return;
  if (input().getKeyDown(kEatKey) && !isDead()) {
    canEat = true;
    setTrigger("Eating");
  }
  clearActionFlags();
}

void ThirdPersonController::BoostFOV() {
  elapsedtime += engine().time().deltaTime;
  float t = elapsedtime / desiretime;
  float fieldOfView = 0;
  if (running) {
    // Past the full widening the view settles at 90 % of the way rather than at 60 itself.
    if (t <= 0.0f)
      t = 0.2f;
    else if (t > 1.0f)
      t = 0.9f;
    // With a starting view of 40 and desiretime 1.5, 0.75 s gives t = 0.5 and 50 degrees; 1.8 s
    // gives t = 1.2, cut to 0.9, and 58 degrees.
    fieldOfView = mathf::lerp(currentFOV, targetFOV, t);
    if (elapsedtime > 1.0f && !isReached) isReached = true;
  } else {
    fieldOfView = mathf::lerp(targetFOV, currentFOV, t);
    if (elapsedtime > 1.0f && isReached) {
      isReached = false;
      elapsedtime = 0.0f;
    }
  }
  if (vcam) vcam->fieldOfView = fieldOfView;
}

// At 60 frames per second a sprint costs 6 units a second and a walk 1.5, against a refill of 13.
// An empty bar takes the refill branch even while the cat moves.
void ThirdPersonController::ControlPlayerEnergy() {
  if (!EnergyBar) return;
  Slider& bar = *EnergyBar;
  // Per frame, like the other controller's drain: it ignores the frame rate.
  if (targetSpeed >= kWalkingSpeed && bar.value() > 0.0f)
    bar.setValue(bar.value() - (sprint ? kSprintDrainPerFrame : kWalkDrainPerFrame));
  else
    bar.setValue(bar.value() + kRefillPerSecond * engine().time().deltaTime);
}

void ThirdPersonController::AttackSound() {
  if (AudioScript::instance) AudioScript::instance->PlayAttackSound();
}
void ThirdPersonController::SpecialSound() {
  if (AudioScript::instance) AudioScript::instance->PlayComboAttackSound();
}

}  // namespace prowl
