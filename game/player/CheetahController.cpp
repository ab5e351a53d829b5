// The player animal's controller.
#include "game/player/CheetahController.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rotation.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/presentation/AudioScript.h"
#include "packages/tween/TweenSystem.h"
#include "packages/vcam/VcamSystem.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {
constexpr float kSpeedOffset = 0.1f;
constexpr float kStaminaDrainPerFrame = 0.06f;
constexpr float kStaminaRefillPerSecond = 14.0f;
constexpr float kSprintStaminaGate = 5.0f;
constexpr float kSlopeRayLength = 1.5f;
constexpr float kSlopeFollowRate = 5.0f;
constexpr float kZeroInput = 1e-10f;
}  // namespace

void CheetahController::describe(TypeBuilder<CheetahController>& t) {
  using C = CheetahController;
  t.name("CheetahController");
  t.field("MoveSpeed", &C::MoveSpeed, 2.0f);
  t.field("SprintSpeed", &C::SprintSpeed, 5.335f);
  t.field("RotationSmoothTime", &C::RotationSmoothTime, 0.12f);
  t.field("SpeedChangeRate", &C::SpeedChangeRate, 10.0f);
  t.field("JumpHeight", &C::JumpHeight, 1.2f);
  t.field("Gravity", &C::Gravity, -15.0f);
  t.field("JumpTimeout", &C::JumpTimeout, 0.5f);
  t.field("FallTimeout", &C::FallTimeout, 0.15f);
  t.field("Grounded", &C::Grounded, true);
  t.field("GroundedOffset", &C::GroundedOffset, -0.14f);
  t.field("GroundedRadius", &C::GroundedRadius, 0.28f);
  t.field("GroundLayers", &C::GroundLayers, LayerMask{});
  t.field("CameraTarget", &C::CameraTarget);
  t.field("TopClamp", &C::TopClamp, 70.0f);
  t.field("BottomClamp", &C::BottomClamp, -30.0f);
  t.field("CameraAngleOverride", &C::CameraAngleOverride, 0.0f);
  t.field("LockCameraPosition", &C::LockCameraPosition, false);
  t.field("analogMovement", &C::analogMovement, false);
  t.state("_cameraTargetYaw", &C::_cameraTargetYaw, 0.0f);
  t.state("_cameraTargetPitch", &C::_cameraTargetPitch, 0.0f);
  t.field("vcam", &C::vcam);
  t.state("_speed", &C::_speed, 0.0f);
  t.state("_animationBlend", &C::_animationBlend, 0.0f);
  t.state("_targetRotation", &C::_targetRotation, 0.0f);
  t.state("_rotationVelocity", &C::_rotationVelocity, 0.0f);
  t.state("_verticalVelocity", &C::_verticalVelocity, 0.0f);
  t.state("_terminalVelocity", &C::_terminalVelocity, 53.0f);
  t.state("_jumpTimeoutDelta", &C::_jumpTimeoutDelta, 0.0f);
  t.state("_fallTimeoutDelta", &C::_fallTimeoutDelta, 0.0f);
  t.state("_animIDSpeed", &C::_animIDSpeed, 0);
  t.state("_animIDGrounded", &C::_animIDGrounded, 0);
  t.state("_animIDJump", &C::_animIDJump, 0);
  t.state("_animIDFreeFall", &C::_animIDFreeFall, 0);
  t.state("_animIDMotionSpeed", &C::_animIDMotionSpeed, 0);
  t.state("_animator", &C::_animator);
  t.state("_controller", &C::_controller);
  t.field("_mainCamera", &C::_mainCamera);
  t.state("moveInput", &C::moveInput, glm::vec2(0, 0));
  t.state("lookInput", &C::lookInput, glm::vec2(0, 0));
  t.state("jump", &C::jump, false);
  t.state("sprint", &C::sprint, false);
  t.property("_threshold", [](C&) { return _threshold; });
  t.state("_hasAnimator", &C::_hasAnimator, false);
  t.state("isFilled", &C::isFilled, false);
  t.state("running", &C::running, false);
  t.state("posCur", &C::posCur, glm::vec3(0, 0, 0));
  t.field("specialbtn", &C::specialbtn);
  t.field("energytext", &C::energytext);
  t.field("EnergyBar", &C::EnergyBar);
  t.field("Runningsound", &C::Runningsound);
  t.state("rotCur", &C::rotCur, glm::quat(0, 0, 0, 0));
  t.state("targetSpeed", &C::targetSpeed, 0.0f);
  t.field("isNormalAttack", &C::isNormalAttack, false);
  t.field("specialattack", &C::specialattack, false);
  t.field("IncreaseFOV", &C::IncreaseFOV, 0.0f);
  t.state("currentFOV", &C::currentFOV, 0.0f);
  t.field("FOVtime", &C::FOVtime, 0.0f);
  t.field("curve", &C::curve, AnimationCurve{});

  t.op("BoostFOV", &C::BoostFOV);
  t.op("NormalFOV", &C::NormalFOV);
  t.op("ControlPlayerEnergy", &C::ControlPlayerEnergy);
  t.op("GetAxisCustom", [](C& self, std::string axisName) { return self.GetAxisCustom(axisName); });
  t.op("ClampAngle", [](C&, float a, float lo, float hi) { return ClampAngle(a, lo, hi); });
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
  _animator = getComponent<Animator>();
  _hasAnimator = static_cast<bool>(_animator);
  _controller = getComponent<CharacterController>();

  AssignAnimationIDs();

  isFilled = true;
  _jumpTimeoutDelta = JumpTimeout;
  _fallTimeoutDelta = FallTimeout;

  if (VcamSystem* cams = VcamSystem::of(engine()))
    cams->setInputAxisProvider([this](std::string_view axisName) { return GetAxisCustom(axisName); }, this);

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
  missingReported_ = true;
  setEnabled(false);
  return false;
}

void CheetahController::AssignAnimationIDs() {
  _animIDSpeed = Animator::stringToHash("Speed");
  _animIDGrounded = Animator::stringToHash("Grounded");
  _animIDJump = Animator::stringToHash("Jump");
  _animIDFreeFall = Animator::stringToHash("FreeFall");
  _animIDMotionSpeed = Animator::stringToHash("MotionSpeed");
}

const Input& CheetahController::input() const {
  if (!input_) input_ = &engine().require<InputSystem>().input();
  return *input_;
}

const PhysicsWorld* CheetahController::physics() const {
  if (!physics_) physics_ = engine().system<PhysicsWorld>();
  return physics_;
}

float CheetahController::GetAxisCustom(std::string_view axisName) const { return input().getAxis(axisName); }

float CheetahController::ClampAngle(float lfAngle, float lfMin, float lfMax) {
  if (lfAngle < -360.0f) lfAngle += 360.0f;
  if (lfAngle > 360.0f) lfAngle -= 360.0f;
  if (lfAngle < lfMin) return lfMin;
  if (lfAngle > lfMax) return lfMax;
  return lfAngle;
}

// ---- every frame

void CheetahController::update() {
  if (!checkReferences()) return;
  const Input& in = input();
  moveInput = {in.getAxis("Horizontal"), in.getAxis("Vertical")};
  lookInput = {in.getAxis("Mouse X"), in.getAxis("Mouse Y")};
  jump = in.getButtonDown("Jump");

  if (EnergyBar->value() > kSprintStaminaGate && in.getKey(kSprintKey)) {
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

void CheetahController::JumpAndGravity() {
  const float dt = engine().time().deltaTime;
  if (Grounded) {
    _fallTimeoutDelta = FallTimeout;
    if (_hasAnimator) {
      _animator->setBool(_animIDJump, false);
      _animator->setBool(_animIDFreeFall, false);
    }
    if (_verticalVelocity < 0.0f) _verticalVelocity = -2.0f;
    if (jump && _jumpTimeoutDelta <= 0.0f) {
      _verticalVelocity = std::sqrt(JumpHeight * -2.0f * Gravity);
      if (_hasAnimator) _animator->setBool(_animIDJump, true);
    }
    if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= dt;
  } else {
    _jumpTimeoutDelta = JumpTimeout;
    if (_fallTimeoutDelta >= 0.0f)
      _fallTimeoutDelta -= dt;
    else if (_hasAnimator)
      _animator->setBool(_animIDFreeFall, true);
    jump = false;
  }
  // Only an upward speed is bounded: a long fall keeps accelerating.
  if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * dt;
}

void CheetahController::GroundedCheck() {
  const glm::vec3 p = transform().position();
  const glm::vec3 centre{p.x, p.y - GroundedOffset, p.z};
  const PhysicsWorld* physics = this->physics();
  Grounded = physics && physics->checkSphere(centre, GroundedRadius, GroundLayers.bits, false);
  if (_hasAnimator) _animator->setBool(_animIDGrounded, Grounded);
}

void CheetahController::Move() {
  if (inState("Howling")) return;
  const float dt = engine().time().deltaTime;
  const bool hasInput = glm::dot(moveInput, moveInput) >= kZeroInput;

  targetSpeed = sprint ? SprintSpeed : MoveSpeed;
  if (!hasInput) targetSpeed = 0.0f;

  if (targetSpeed > MoveSpeed && !running) {
    running = true;
    start(targetFOV());
  }
  if (targetSpeed < SprintSpeed && running) {
    running = false;
    start(normalFOV());
  }

  const glm::vec3 v = _controller->velocity();
  const float h = glm::length(glm::vec3(v.x, 0.0f, v.z));
  const float m = analogMovement ? glm::length(moveInput) : 1.0f;
  if (h < targetSpeed - kSpeedOffset || h > targetSpeed + kSpeedOffset) {
    _speed = mathf::lerp(h, targetSpeed * m, dt * SpeedChangeRate);
    _speed = mathf::roundHalfEven(_speed * 1000.0f) / 1000.0f;
  } else {
    _speed = targetSpeed;
  }

  _animationBlend = mathf::lerp(_animationBlend, targetSpeed, dt * SpeedChangeRate);

  if (hasInput) {
    const glm::vec2 dir = glm::normalize(moveInput);
    const float cameraYaw = _mainCamera ? _mainCamera->transform().eulerAngles().y : 0.0f;
    _targetRotation = std::atan2(dir.x, dir.y) * mathf::kRadToDeg + cameraYaw;
    const float yaw =
        mathf::smoothDampAngle(transform().eulerAngles().y, _targetRotation, _rotationVelocity, RotationSmoothTime, dt);
    transform().setRotation(rotation::fromEuler({0.0f, yaw, 0.0f}));
  }

  const glm::vec3 heading = rotation::rotate(rotation::fromEuler({0.0f, _targetRotation, 0.0f}), {0, 0, 1});
  _controller->move(heading * (_speed * dt) + glm::vec3(0.0f, _verticalVelocity, 0.0f) * dt);

  RotatePlayer();

  if (_hasAnimator) {
    _animator->setFloat(_animIDSpeed, _animationBlend);
    _animator->setFloat(_animIDMotionSpeed, m);
  }

  ControlPlayerEnergy();
  ActionInputs();
}

void CheetahController::RotatePlayer() {
  const float dt = engine().time().deltaTime;
  Transform& tr = transform();
  const glm::vec3 position = tr.position();
  const glm::quat rotation = tr.rotation();
  const PhysicsWorld* physics = this->physics();
  const auto hit = physics ? physics->raycast(position, -tr.up(), kSlopeRayLength) : std::nullopt;
  if (hit) {
    rotCur = rotation::fromToRotation(tr.up(), hit->normal) * rotation;
    posCur = {position.x, hit->point.y, position.z};
  } else {
    // Nothing under the animal (in the air, or before the first hit): there is no ground height to
    // settle to, and the last one recorded may lie far away, so the position is left to the mover.
    posCur = position;
  }
  tr.setPosition(mathf::lerp(position, posCur, dt * kSlopeFollowRate));
  tr.setRotation(rotation::nlerp(rotation, rotCur, dt * kSlopeFollowRate));
}

void CheetahController::CameraRotation() {
  const float dt = engine().time().deltaTime;
  if (glm::dot(lookInput, lookInput) >= _threshold && !LockCameraPosition) {
    _cameraTargetYaw += lookInput.x * dt;
    _cameraTargetPitch += lookInput.y * dt;
  }
  _cameraTargetYaw =
      ClampAngle(_cameraTargetYaw, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
  _cameraTargetPitch = ClampAngle(_cameraTargetPitch, BottomClamp, TopClamp);
  CameraTarget->transform().setRotation(
      rotation::fromEuler({_cameraTargetPitch + CameraAngleOverride, _cameraTargetYaw, 0.0f}));
}

// ---- stamina and actions

void CheetahController::ControlPlayerEnergy() {
  Slider& bar = *EnergyBar;
  // The drain is per frame on purpose: it holds while the game is paused and ignores the frame rate.
  if (sprint && bar.value() > 0.0f)
    bar.setValue(bar.value() - kStaminaDrainPerFrame);
  else
    bar.setValue(bar.value() + kStaminaRefillPerSecond * engine().time().deltaTime);
  energytext->text = std::to_string(static_cast<int>(bar.value()));
}

void CheetahController::ActionInputs() {
  const Input& in = input();
  if (in.getKeyDown(kHowlKey)) setTrigger("Howl");

  const bool special = in.getKeyDown(kSpecialKey);
  if (special && isFilled) {
    isFilled = false;
    specialattack = true;
    setTrigger("specialAttack");
    specialbtn->setFillAmount(0.0f);
    start(Wait());
  }

  const bool attack = in.getKeyDown(kAttackKey);
  if (attack) {
    if (inState("Attack Paw Right") || inState("Attack Paw left")) return;
    isNormalAttack = true;
    const int draw = engine().random().range(1, 100);
    setTrigger(draw % 2 != 0 ? "Attack1" : "Attack");
  }
  if (!attack) isNormalAttack = false;
  if (!special) specialattack = false;
}

bool CheetahController::inState(std::string_view stateName) const {
  // Without a state machine the animal is never in a named state.
  return _animator && _animator->isName(stateName);
}

void CheetahController::setTrigger(std::string_view name) {
  if (_animator) _animator->setTrigger(name);
}

// ---- timed sequences

float CheetahController::sampleCurve(float t) const {
  const float x = t / FOVtime;
  // 0 / 0 when FOVtime is 0 at the very start of a narrowing: read it as the start of the curve.
  return curve.evaluate(std::isnan(x) ? 0.0f : x);
}

void CheetahController::BoostFOV() { start(targetFOV()); }
void CheetahController::NormalFOV() { start(normalFOV()); }

Sequence CheetahController::targetFOV() {
  float t = std::fabs(vcam->fieldOfView - currentFOV) / IncreaseFOV;
  while (t < FOVtime) {
    vcam->fieldOfView = currentFOV + sampleCurve(t) * IncreaseFOV;
    t += engine().time().deltaTime;
    co_await endOfFrame();
  }
  vcam->fieldOfView = currentFOV + IncreaseFOV;
}

Sequence CheetahController::normalFOV() {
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

Sequence CheetahController::Wait() {
  co_await seconds(0.5f);
  if (TweenSystem* tweens = engine().system<TweenSystem>()) tweens->fillAmount(*specialbtn, 1.0f, 5.0f);
  co_await seconds(5.0f);
  isFilled = true;
}

// ---- sound hooks

void CheetahController::SpecialAtackSound() {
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
