// What every controller of a big cat shares: the settings and state of its locomotion, the jump,
// gravity and ground check, speed and facing, slope lean and the orbit of its camera target.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class CharacterController;
class GameObject;
class Input;
class PhysicsWorld;
class VirtualCamera;

class CatLocomotion : public Behaviour {
 public:
  static void describe(TypeBuilder<CatLocomotion>& t);

  float MoveSpeed = 2.0f;
  float SprintSpeed = 5.335f;
  float RotationSmoothTime = 0.12f;
  float SpeedChangeRate = 10.0f;
  float JumpHeight = 1.2f;
  float Gravity = -15.0f;
  float JumpTimeout = 0.5f;
  float FallTimeout = 0.15f;
  bool Grounded = true;
  float GroundedOffset = -0.14f;
  float GroundedRadius = 0.28f;
  LayerMask GroundLayers;
  Ref<GameObject> CameraTarget;
  float TopClamp = 70.0f;
  float BottomClamp = -30.0f;
  float CameraAngleOverride = 0.0f;
  bool LockCameraPosition = false;
  bool analogMovement = false;
  Ref<VirtualCamera> vcam;
  Ref<GameObject> _mainCamera;

  // This frame's input; a companion copies its leader's.
  glm::vec2 moveInput{0, 0};
  glm::vec2 lookInput{0, 0};
  bool jump = false;
  bool sprint = false;
  float targetSpeed = 0;

  // The touch-controls layer's value of an axis; every virtual camera reads axes through it.
  float GetAxisCustom(std::string_view axisName) const;
  static float ClampAngle(float lfAngle, float lfMin, float lfMax);

 protected:
  // How the body follows the slope under it.
  enum class SlopeLean { Linear, Spherical, RecordOnly };

  float _cameraTargetYaw = 0;
  float _cameraTargetPitch = 0;
  float _speed = 0;
  float _animationBlend = 0;
  float _targetRotation = 0;
  float _rotationVelocity = 0;
  float _verticalVelocity = 0;
  float _terminalVelocity = 53.0f;
  float _jumpTimeoutDelta = 0;
  float _fallTimeoutDelta = 0;
  int32_t _animIDSpeed = 0;
  int32_t _animIDGrounded = 0;
  int32_t _animIDJump = 0;
  int32_t _animIDFreeFall = 0;
  int32_t _animIDMotionSpeed = 0;
  Ref<Animator> _animator;
  Ref<CharacterController> _controller;
  static constexpr float _threshold = 0.01f;
  bool _hasAnimator = false;
  glm::vec3 posCur{0, 0, 0};
  glm::quat rotCur{0, 0, 0, 0};  // unset until the first ground hit

  // Before the first frame: the parts, the parameter ids, the timeouts and the axis provider.
  void startLocomotion();
  void lookUpAnimator();
  void AssignAnimationIDs();
  // The axes and the "Jump" button of the touch-controls layer.
  void readOwnInput();
  void JumpAndGravity();
  void GroundedCheck();
  void setGrounded(bool grounded);  // also tells the animator
  // Speed toward `targetSpeed`, the animation blend, facing and displacement; returns the
  // input-length factor that "MotionSpeed" shows.
  float Locomote();
  void writeLocomotionParameters(float motionSpeed);
  void RotatePlayer(float rayLength, SlopeLean lean);
  void CameraRotation();
  virtual void Move() = 0;

  bool hasMoveInput() const;
  // Without a state machine the animal is never in a named state and triggers go nowhere.
  bool inState(std::string_view stateName) const;
  void setTrigger(std::string_view name);
  const Input& input() const;
  const PhysicsWorld* physics() const;

 private:
  mutable const Input* input_ = nullptr;
  mutable const PhysicsWorld* physics_ = nullptr;
};

}  // namespace prowl
