// The companion's controller.
#include "game/ai/ThirdPersonControllerAI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/ThirdPersonController.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

namespace {
constexpr float kFollowDistance = 5.0f;  // beyond it the companion stops
constexpr float kDriftDistance = 2.0f;   // within it the companion drifts by `offset`
constexpr float kDriftRate = 0.3f;
constexpr float kSlopeRayLength = 2.0f;
}  // namespace

void ThirdPersonControllerAI::describe(TypeBuilder<ThirdPersonControllerAI>& t) {
  using C = ThirdPersonControllerAI;
  t.name("ThirdPersonControllerAI");
  t.base<CatLocomotion>();
  t.field("mainPlayer", &C::mainPlayer);
  t.field("offset", &C::offset);
  t.state("distance", &C::distance);

  t.op("AttackSound", &C::AttackSound);
  t.op("SpecialSound", &C::SpecialSound);
}

void ThirdPersonControllerAI::awake() {
  if (!_mainCamera) _mainCamera = world().findWithTag("MainCamera");
}

void ThirdPersonControllerAI::onStart() {
  startLocomotion();
  _agent = getComponent<NavMeshAgent>();
}

void ThirdPersonControllerAI::update() {
  lookUpAnimator();
  // Without a leader there is no input to copy: the companion stands, gravity still acts.
  moveInput = mainPlayer ? mainPlayer->moveInput : glm::vec2(0.0f);
  lookInput = {GetAxisCustom("Mouse X"), GetAxisCustom("Mouse Y")};
  sprint = mainPlayer && mainPlayer->sprint;

  JumpAndGravity();
  // While its agent carries it to a fight or a meal the navigation mesh holds it up, even where the
  // mesh floats above a slope beyond the ground check's reach: falling there would keep it in the
  // air pose, which takes no attack, and its fall speed would grow for as long as the fight lasts.
  if (_agent && _agent->isActiveAndEnabled())
    setGrounded(true);
  else
    GroundedCheck();
  Move();
}

void ThirdPersonControllerAI::lateUpdate() { CameraRotation(); }

void ThirdPersonControllerAI::Move() {
  if (inState("Howling")) return;
  const float dt = engine().time().deltaTime;

  distance = mainPlayer ? glm::distance(mainPlayer->transform().position(), transform().position()) : mathf::kInfinity;
  targetSpeed = 0.0f;
  if (distance <= kFollowDistance) targetSpeed = sprint ? mainPlayer->SprintSpeed : mainPlayer->MoveSpeed;

  if (distance < kDriftDistance) {
    // The controller goes back on even when a fight had switched it off: the next contact step
    // switches it off again.
    const glm::vec3 p = transform().position();
    if (_controller) _controller->setEnabled(false);
    transform().setPosition(mathf::lerp(p, p + offset, dt * kDriftRate));
    if (_controller) _controller->setEnabled(true);
  }

  if (!hasMoveInput()) targetSpeed = 0.0f;

  const float m = Locomote();
  RotatePlayer(kSlopeRayLength, SlopeLean::RecordOnly);
  writeLocomotionParameters(m);
}

void ThirdPersonControllerAI::AttackSound() {
  if (AudioScript::instance) AudioScript::instance->PlayAttackSound();
}
void ThirdPersonControllerAI::SpecialSound() {
  if (AudioScript::instance) AudioScript::instance->PlayComboAttackSound();
}

}  // namespace prowl
