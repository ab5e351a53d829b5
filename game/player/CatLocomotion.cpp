// The locomotion steps shared by the player's controllers and the companion's.
#include "game/player/CatLocomotion.h"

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
#include "packages/vcam/VcamSystem.h"
#include "packages/vcam/VirtualCamera.h"

namespace prowl {

namespace {
// Turns move, look and jump input into motion for a character controller, along with slope lean,
// camera angles and animator values. startLocomotion has to run first, to fetch the components and
// parameter ids. The frame steps then work through shared fields: GroundedCheck sets Grounded,
// JumpAndGravity derives the vertical speed from it, and Locomote uses that speed in its move and
// returns the factor writeLocomotionParameters takes. No step here sets targetSpeed, so it must be
// set before Locomote.
constexpr float kSpeedOffset = 0.1f;
constexpr float kSlopeFollowRate = 5.0f;
// Compared with a squared length, so input shorter than 0.00001 counts as none.
constexpr float kZeroInput = 1e-10f;
}  // namespace

void CatLocomotion::describe(TypeBuilder<CatLocomotion>& t) {
  using C = CatLocomotion;
  t.name("CatLocomotion");
  t.field("MoveSpeed", &C::MoveSpeed);
  t.field("SprintSpeed", &C::SprintSpeed);
  t.field("RotationSmoothTime", &C::RotationSmoothTime);
  t.field("SpeedChangeRate", &C::SpeedChangeRate);
  t.field("JumpHeight", &C::JumpHeight);
  t.field("Gravity", &C::Gravity);
  t.field("JumpTimeout", &C::JumpTimeout);
  t.field("FallTimeout", &C::FallTimeout);
  t.field("Grounded", &C::Grounded);
  t.field("GroundedOffset", &C::GroundedOffset);
  t.field("GroundedRadius", &C::GroundedRadius);
  t.field("GroundLayers", &C::GroundLayers);
  t.field("CameraTarget", &C::CameraTarget);
  t.field("TopClamp", &C::TopClamp);
  t.field("BottomClamp", &C::BottomClamp);
  t.field("CameraAngleOverride", &C::CameraAngleOverride);
  t.field("LockCameraPosition", &C::LockCameraPosition);
  t.field("analogMovement", &C::analogMovement);
  t.field("vcam", &C::vcam);
  t.state("_cameraTargetYaw", &C::_cameraTargetYaw);
  t.state("_cameraTargetPitch", &C::_cameraTargetPitch);
  t.state("_speed", &C::_speed);
  t.state("_animationBlend", &C::_animationBlend);
  t.state("_targetRotation", &C::_targetRotation);
  t.state("_rotationVelocity", &C::_rotationVelocity);
  t.state("_verticalVelocity", &C::_verticalVelocity);
  t.state("_terminalVelocity", &C::_terminalVelocity);
  t.state("_jumpTimeoutDelta", &C::_jumpTimeoutDelta);
  t.state("_fallTimeoutDelta", &C::_fallTimeoutDelta);
  t.state("_animIDSpeed", &C::_animIDSpeed);
  t.state("_animIDGrounded", &C::_animIDGrounded);
  t.state("_animIDJump", &C::_animIDJump);
  t.state("_animIDFreeFall", &C::_animIDFreeFall);
  t.state("_animIDMotionSpeed", &C::_animIDMotionSpeed);
  t.state("_animator", &C::_animator);
  t.state("_controller", &C::_controller);
  t.field("_mainCamera", &C::_mainCamera);
  t.state("moveInput", &C::moveInput);
  t.state("lookInput", &C::lookInput);
  t.state("jump", &C::jump);
  t.state("sprint", &C::sprint);
  t.property("_threshold", [](C&) { return _threshold; });
  t.state("_hasAnimator", &C::_hasAnimator);
  t.state("posCur", &C::posCur);
  t.state("rotCur", &C::rotCur);
  t.state("targetSpeed", &C::targetSpeed);

  t.op("GetAxisCustom", [](C& self, std::string axisName) { return self.GetAxisCustom(axisName); });
  t.op("ClampAngle", [](C&, float a, float lo, float hi) { return ClampAngle(a, lo, hi); });
}

// ---- before the first frame

void CatLocomotion::startLocomotion() {
  lookUpAnimator();
  _controller = getComponent<CharacterController>();
  AssignAnimationIDs();
  // Both timers start full, so the first jump has to wait until JumpTimeout has passed on the
  // ground.
  _jumpTimeoutDelta = JumpTimeout;
  _fallTimeoutDelta = FallTimeout;
  // The virtual cameras get their axes through this object. The lambda captures this, so it may be
  // called only while the component lives.
  if (VcamSystem* cams = VcamSystem::of(engine()))
    cams->setInputAxisProvider([this](std::string_view axisName) { return GetAxisCustom(axisName); }, this);
}

void CatLocomotion::lookUpAnimator() {
  _animator = getComponent<Animator>();
  // The flag repeats the lookup result for the guards below, so both have to be refreshed
  // together.
  _hasAnimator = static_cast<bool>(_animator);
}

void CatLocomotion::AssignAnimationIDs() {
  // Hashed once and reused every frame; the names must match the animator's parameters exactly.
  _animIDSpeed = Animator::stringToHash("Speed");
  _animIDGrounded = Animator::stringToHash("Grounded");
  _animIDJump = Animator::stringToHash("Jump");
  _animIDFreeFall = Animator::stringToHash("FreeFall");
  _animIDMotionSpeed = Animator::stringToHash("MotionSpeed");
}

const Input& CatLocomotion::input() const {
  if (!input_) input_ = &engine().require<InputSystem>().input();
  return *input_;
}

const PhysicsWorld* CatLocomotion::physics() const {
  // Only a found world is kept; after a null result the next call looks again.
  if (!physics_) physics_ = engine().system<PhysicsWorld>();
  return physics_;
}

float CatLocomotion::GetAxisCustom(std::string_view axisName) const { return input().getAxis(axisName); }

// Takes off at most one turn before limiting: 365 becomes 5, but 730 becomes 370. Within a full
// turn nothing is wrapped, so 350 with limits of -30 and 70 gives 70, not -10.
float CatLocomotion::ClampAngle(float lfAngle, float lfMin, float lfMax) {
  if (lfAngle < -360.0f) lfAngle += 360.0f;
  if (lfAngle > 360.0f) lfAngle -= 360.0f;
  if (lfAngle < lfMin) return lfMin;
  if (lfAngle > lfMax) return lfMax;
  return lfAngle;
}

// ---- every frame

void CatLocomotion::readOwnInput() {
  const Input& in = input();
  moveInput = {in.getAxis("Horizontal"), in.getAxis("Vertical")};
  lookInput = {in.getAxis("Mouse X"), in.getAxis("Mouse Y")};
  jump = in.getButtonDown("Jump");
}

void CatLocomotion::JumpAndGravity() {
  const float dt = engine().time().deltaTime;
  if (Grounded) {
    _fallTimeoutDelta = FallTimeout;
    if (_hasAnimator) {
      _animator->setBool(_animIDJump, false);
      _animator->setBool(_animIDFreeFall, false);
    }
    // A small downward speed keeps the mover pressed to the ground. Without the reset gravity
    // would add up while standing, and a step off a ledge would begin at that speed.
    if (_verticalVelocity < 0.0f) _verticalVelocity = -2.0f;
    if (jump && _jumpTimeoutDelta <= 0.0f) {
      // The take-off speed that just reaches JumpHeight: a height of 1.2 with a gravity of -15
      // gives the root of 36, which is 6. Gravity has to be negative, or the root is not a number.
      _verticalVelocity = std::sqrt(JumpHeight * -2.0f * Gravity);
      if (_hasAnimator) _animator->setBool(_animIDJump, true);
    }
    // Runs down on the ground only and is refilled in the air, so JumpTimeout is the pause between
    // landing and the next jump.
    if (_jumpTimeoutDelta >= 0.0f) _jumpTimeoutDelta -= dt;
  } else {
    _jumpTimeoutDelta = JumpTimeout;
    // Free fall shows only once FallTimeout has run out, so a short drop does not start it.
    if (_fallTimeoutDelta >= 0.0f)
      _fallTimeoutDelta -= dt;
    else if (_hasAnimator)
      _animator->setBool(_animIDFreeFall, true);
    // A press made in the air is dropped here, so it does not become a jump on landing.
    jump = false;
  }
  // Only an upward speed is bounded: a long fall keeps accelerating.
  if (_verticalVelocity < _terminalVelocity) _verticalVelocity += Gravity * dt;
}

void CatLocomotion::GroundedCheck() {
  const glm::vec3 p = transform().position();
  // A positive offset lowers the sphere and a negative one raises it: a height of 2 with an offset
  // of -0.1 puts the centre at 2.1.
  const glm::vec3 centre{p.x, p.y - GroundedOffset, p.z};
  const PhysicsWorld* physics = this->physics();
  // Without a physics world the animal counts as airborne.
  setGrounded(physics && physics->checkSphere(centre, GroundedRadius, GroundLayers.bits, false));
}

void CatLocomotion::setGrounded(bool grounded) {
  Grounded = grounded;
  if (_hasAnimator) _animator->setBool(_animIDGrounded, Grounded);
}

bool CatLocomotion::hasMoveInput() const { return glm::dot(moveInput, moveInput) >= kZeroInput; }

float CatLocomotion::Locomote() {
  const float dt = engine().time().deltaTime;
  // Without a mover of its own (a leader that only publishes input) nothing is moved or turned.
  const glm::vec3 v = _controller ? _controller->velocity() : glm::vec3(0.0f);
  const float h = glm::length(glm::vec3(v.x, 0.0f, v.z));
  const float m = analogMovement ? glm::length(moveInput) : 1.0f;
  // Outside a band of 0.1 around the target the speed eases on from the measured one: from 2
  // towards 5, with dt 0.02 and a rate of 10, it goes 0.2 of the way, to 2.6. Inside the band it
  // snaps to the target, which easing alone would only creep up to.
  if (h < targetSpeed - kSpeedOffset || h > targetSpeed + kSpeedOffset) {
    _speed = mathf::lerp(h, targetSpeed * m, dt * SpeedChangeRate);
    _speed = mathf::roundHalfEven(_speed * 1000.0f) / 1000.0f;
  } else {
    _speed = targetSpeed;
  }

  _animationBlend = mathf::lerp(_animationBlend, targetSpeed, dt * SpeedChangeRate);

  // A zero vector cannot be normalized. Skipping the block also keeps the last _targetRotation, so
  // the animal slows down along its old heading.
  if (hasMoveInput()) {
    const glm::vec2 dir = glm::normalize(moveInput);
    const float cameraYaw = _mainCamera ? _mainCamera->transform().eulerAngles().y : 0.0f;
    // With x first, 0 degrees is forward and 90 is right; pushing right with the camera at 30
    // gives 90 + 30 = 120.
    _targetRotation = std::atan2(dir.x, dir.y) * mathf::kRadToDeg + cameraYaw;
    const float yaw =
        mathf::smoothDampAngle(transform().eulerAngles().y, _targetRotation, _rotationVelocity, RotationSmoothTime, dt);
    if (_controller) transform().setRotation(rotation::fromEuler({0.0f, yaw, 0.0f}));
  }

  if (_controller) {
    // The move follows the target heading and not the smoothed yaw, so the path turns at once
    // while the body catches up.
    const glm::vec3 heading = rotation::rotate(rotation::fromEuler({0.0f, _targetRotation, 0.0f}), {0, 0, 1});
    _controller->move(heading * (_speed * dt) + glm::vec3(0.0f, _verticalVelocity, 0.0f) * dt);
  }
  return m;
}

void CatLocomotion::writeLocomotionParameters(float motionSpeed) {
  if (!_hasAnimator) return;
  _animator->setFloat(_animIDSpeed, _animationBlend);
  _animator->setFloat(_animIDMotionSpeed, motionSpeed);
}

void CatLocomotion::RotatePlayer(float rayLength, SlopeLean lean) {
  if (!_controller) return;
  const float dt = engine().time().deltaTime;
  Transform& tr = transform();
  const glm::vec3 position = tr.position();
  const glm::quat rotation = tr.rotation();
  const PhysicsWorld* physics = this->physics();
  const auto hit = physics ? physics->raycast(position, -tr.up(), rayLength) : std::nullopt;
  if (hit) {
    // The tilt from the animal's up to the ground normal goes on top of the current rotation, so
    // the animal leans without being given a new heading.
    rotCur = rotation::fromToRotation(tr.up(), hit->normal) * rotation;
    posCur = {position.x, hit->point.y, position.z};
  } else if (lean != SlopeLean::RecordOnly) {
    // Nothing under the animal (in the air, or before the first hit): there is no ground height to
    // settle to, and the last one recorded may lie far away, so the position is left to the mover.
    posCur = position;
  }
  // RecordOnly ends here, with the ground pose stored and the transform untouched.
  if (lean == SlopeLean::RecordOnly) return;
  // With dt 0.02 a tenth of the gap closes per frame: from a height of 1.0 towards ground at 0.5
  // gives 0.95.
  tr.setPosition(mathf::lerp(position, posCur, dt * kSlopeFollowRate));
  tr.setRotation(lean == SlopeLean::Spherical ? rotation::slerp(rotation, rotCur, dt * kSlopeFollowRate)
                                              : rotation::nlerp(rotation, rotCur, dt * kSlopeFollowRate));
}

void CatLocomotion::CameraRotation() {
  const float dt = engine().time().deltaTime;
  if (glm::dot(lookInput, lookInput) >= _threshold && !LockCameraPosition) {
    _cameraTargetYaw += lookInput.x * dt;
    _cameraTargetPitch += lookInput.y * dt;
  }
  // These limits span the whole float range, so only the one-turn wrap acts on the yaw and keeps
  // it from growing; the pitch has real limits.
  _cameraTargetYaw =
      ClampAngle(_cameraTargetYaw, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
  _cameraTargetPitch = ClampAngle(_cameraTargetPitch, BottomClamp, TopClamp);
  // The override is added after clamping and never stored, so it neither builds up nor counts
  // against the pitch limits.
  if (CameraTarget)
    CameraTarget->transform().setRotation(
        rotation::fromEuler({_cameraTargetPitch + CameraAngleOverride, _cameraTargetYaw, 0.0f}));
}

bool CatLocomotion::inState(std::string_view stateName) const { return _animator && _animator->isName(stateName); }

void CatLocomotion::setTrigger(std::string_view name) {
  if (_animator) _animator->setTrigger(name);
}

}  // namespace prowl
