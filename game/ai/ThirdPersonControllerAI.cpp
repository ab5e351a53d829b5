// The companion's controller.
#include "game/ai/ThirdPersonControllerAI.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "game/player/ThirdPersonController.h"
#include "game/presentation/AudioScript.h"

namespace prowl {

namespace {
constexpr float kFollowDistance = 5.0f;  // beyond it the companion stops
constexpr float kDriftDistance = 2.0f;   // within it the companion drifts by `offset`
constexpr float kDriftRate = 0.3f;
constexpr float kSlopeRayLength = 2.0f;
constexpr float kLandingReach = 3.0f;  // metres of drop below its feet taken at once when it appears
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

void ThirdPersonControllerAI::onEnable() {
  const PhysicsWorld* physics = this->physics();
  if (!physics) return;
  const glm::vec3 feet = transform().position();
  // From just above the feet, so ground it already stands on is found too.
  constexpr float kAbove = 0.5f;
  const auto hit =
      physics->raycast(feet + glm::vec3(0, kAbove, 0), {0, -1, 0}, kAbove + kLandingReach, GroundLayers.bits);
  if (!hit || hit->point.y >= feet.y) return;
  auto* controller = getComponent<CharacterController>();
  const bool moving = controller && controller->isEnabled();
  if (moving) controller->setEnabled(false);
  transform().setPosition({feet.x, hit->point.y, feet.z});
  if (moving) controller->setEnabled(true);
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
