// The player animal's controller.
#include "game/player/CheetahController.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/AudioScript.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {
// Drives the player's animal each frame: input sets the sprint flag, the flag picks the speed, and
// crossing into or out of sprint speed starts a sequence that widens or narrows the virtual
// camera's view. The same flag decides whether the stamina bar drains or refills, and the bar's
// level gates the next frame's sprint. The steps dereference scene references directly, so
// onStart, update and lateUpdate first pass through checkReferences, which disables the component
// when one is missing. Both view sequences measure from currentFOV, the resting view stored in
// onStart.
constexpr float kStaminaDrainPerFrame = 0.06f;
constexpr float kStaminaRefillPerSecond = 14.0f;
constexpr float kSprintStaminaGate = 5.0f;
constexpr float kSlopeRayLength = 1.5f;
}  // namespace

void CheetahController::describe(TypeBuilder<CheetahController>& t) {
  using C = CheetahController;
  t.name("CheetahController");
  t.base<PlayerCatController>();
  t.field("energytext", &C::energytext);
  t.field("Runningsound", &C::Runningsound);
  t.field("IncreaseFOV", &C::IncreaseFOV);
  t.field("FOVtime", &C::FOVtime);
  t.field("curve", &C::curve);

  t.op("BoostFOV", &C::BoostFOV);
  t.op("NormalFOV", &C::NormalFOV);
  t.op("ControlPlayerEnergy", &C::ControlPlayerEnergy);
  // The animal's clips call these by name, so the registered spelling must match theirs.
  t.op("SpecialAtackSound", &C::SpecialAtackSound);
  t.op("PlayJumpStartSound", &C::PlayJumpStartSound);
  t.op("PlayJumpEndSound", &C::PlayJumpEndSound);
  t.op("PlayEatingSound", &C::PlayEatingSound);
  t.op("PlayRoarSound", &C::PlayRoarSound);
  t.op("PlayAttackSound", &C::PlayAttackSound);
}

// ---- lifecycle

void CheetahController::awake() {
  if (!_mainCamera) {
    _mainCamera = world().findWithTag("MainCamera");
    if (_mainCamera) engine().log().error("camera found");
  }
}

void CheetahController::onStart() {
  startLocomotion();
  // The flag defaults to false, and ActionInputs would refuse the first special attack without
  // this.
  isFilled = true;
  if (!checkReferences()) return;
  currentFOV = vcam->fieldOfView;
}

bool CheetahController::checkReferences() {
  std::string missing;
  auto need = [&missing](bool bound, const char* name) {
    if (bound) return;
    if (!missing.empty()) missing += ", ";
    missing += name;
  };
  need(static_cast<bool>(_controller), "a CharacterController on the object");
  need(static_cast<bool>(vcam), "vcam");
  need(static_cast<bool>(CameraTarget), "CameraTarget");
  need(static_cast<bool>(EnergyBar), "EnergyBar");
  need(static_cast<bool>(energytext), "energytext");
  need(static_cast<bool>(specialbtn), "specialbtn");
  need(static_cast<bool>(Runningsound), "Runningsound");
  if (missing.empty()) return true;
  // Stops here rather than failing on every frame: one clear line, and the animal stands still.
  if (!missingReported_)
    engine().log().error("CheetahController on " + gameObject().path() + " is switched off: it needs " + missing);
  // Stays set for good, so enabling the component again with a reference still missing switches it
  // off without a second log line.
  missingReported_ = true;
  setEnabled(false);
  return false;
}

// ---- every frame

void CheetahController::update() {
  if (!checkReferences()) return;
  readPlayerInput();

  // Death is tested here as well because readPlayerInput clears only the move and jump of a dead
  // animal, not the sprint key.
  if (EnergyBar->value() > kSprintStaminaGate && input().getKey(kSprintKey) && !isDead()) {
    sprint = true;
    Runningsound->setActive(true);
  } else {
    Runningsound->setActive(false);
    sprint = false;
  }

  JumpAndGravity();
  GroundedCheck();
  Move();
}

void CheetahController::lateUpdate() {
  if (!checkReferences()) return;
  CameraRotation();
}

void CheetahController::Move() {
  // A howl skips the whole step, so stamina neither drains nor refills and no action key is read
  // until the state ends.
  if (inState("Howling")) return;

  targetSpeed = sprint ? SprintSpeed : MoveSpeed;
  if (!hasMoveInput()) targetSpeed = 0.0f;

  // The running flag makes each sequence start once per change of speed, not every frame. With
  // MoveSpeed 2 and SprintSpeed 6, going from 2 to 6 starts the widening, and dropping to 2 or 0
  // starts the narrowing.
  if (targetSpeed > MoveSpeed && !running) {
    running = true;
    start(targetFOV());
  }
  if (targetSpeed < SprintSpeed && running) {
    running = false;
    start(normalFOV());
  }

  const float m = Locomote();
  RotatePlayer(kSlopeRayLength, SlopeLean::Linear);
  writeLocomotionParameters(m);

  ControlPlayerEnergy();
  // When ActionInputs returns false the flags keep their values for this frame.
  if (ActionInputs(true)) clearActionFlags();
}

// ---- stamina and actions

void CheetahController::ControlPlayerEnergy() {
  Slider& bar = *EnergyBar;
  // The drain is per frame on purpose: it holds while the game is paused and ignores the frame rate.
  if (sprint && bar.value() > 0.0f)
    bar.setValue(bar.value() - kStaminaDrainPerFrame);
  else
    bar.setValue(bar.value() + kStaminaRefillPerSecond * engine().time().deltaTime);
  // The cast drops the fraction, so 7.9 shows as 7.
  energytext->text = std::to_string(static_cast<int>(bar.value()));
}

// ---- timed sequences

float CheetahController::sampleCurve(float t) const {
  // Not clamped: with FOVtime 0.5 a clock of 0.25 reads the curve at 0.5, but a narrowing that
  // starts at 1.5 reads it at 3.
  const float x = t / FOVtime;
  // 0 / 0 when FOVtime is 0 at the very start of a narrowing: read it as the start of the curve.
  return curve.evaluate(std::isnan(x) ? 0.0f : x);
}

void CheetahController::BoostFOV() { start(targetFOV()); }
void CheetahController::NormalFOV() { start(normalFOV()); }

Sequence CheetahController::targetFOV() {
  // The clock starts at the share of the widening already present, so an interrupted narrowing is
  // not restarted from zero: 10 degrees out of 20 gives 0.5. With IncreaseFOV 0 the result is NaN
  // or infinity, the loop is skipped and the last line sets the view.
  float t = std::fabs(vcam->fieldOfView - currentFOV) / IncreaseFOV;
  while (t < FOVtime) {
    vcam->fieldOfView = currentFOV + sampleCurve(t) * IncreaseFOV;
    t += engine().time().deltaTime;
    co_await endOfFrame();
  }
  // Lands exactly on the full widening, whatever the last frame's time step or the curve's end
  // value.
  vcam->fieldOfView = currentFOV + IncreaseFOV;
}

Sequence CheetahController::normalFOV() {
  // Runs the clock backwards from the widened share plus FOVtime: a full widening with FOVtime 0.5
  // starts at 1.5 and takes 1.5 seconds to reach zero.
  float t = std::fabs(vcam->fieldOfView - currentFOV) / IncreaseFOV + FOVtime;
  // With no widening and the lens moved by another writer the clock starts at infinity and would
  // never run down: go straight to the normal view instead of writing it forever.
  if (std::isinf(t)) t = -1.0f;
  while (t >= 0.0f) {
    vcam->fieldOfView = currentFOV + sampleCurve(t) * IncreaseFOV;
    t -= engine().time().deltaTime;
    co_await endOfFrame();
  }
  vcam->fieldOfView = currentFOV;
}

// ---- sound hooks

void CheetahController::SpecialAtackSound() {
  // Without an AudioScript instance the hooks stay silent.
  if (AudioScript::instance) AudioScript::instance->PlayComboAttackSound();
}
void CheetahController::PlayJumpStartSound() {
  if (AudioScript::instance) AudioScript::instance->PlayJumpUpSound();
}
void CheetahController::PlayJumpEndSound() {
  if (AudioScript::instance) AudioScript::instance->PlayJumpLandSound();
}
void CheetahController::PlayEatingSound() {
  if (AudioScript::instance) AudioScript::instance->playEatingSound();
}
void CheetahController::PlayRoarSound() {
  if (AudioScript::instance) AudioScript::instance->PlayRoarSound();
}
void CheetahController::PlayAttackSound() {
  if (AudioScript::instance) AudioScript::instance->PlayAttackSound();
}

}  // namespace prowl
