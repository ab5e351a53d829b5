// The player animal's controller: input to movement, jumping, gravity, slope lean, the orbit of the
// follow camera, the sprint view widening, the stamina bar, the actions and the sound hooks.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Ref.h"
#include "engine/input/Key.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class CharacterController;
class GameObject;
class Image;
class Input;
class PhysicsWorld;
class Slider;
class Text;
class VirtualCamera;

class CheetahController : public Behaviour {
 public:
  static void describe(TypeBuilder<CheetahController>& t);

  // The action keys; on-screen and gamepad buttons press these too, and the controls page lists them.
  static constexpr Key kSprintKey = Key::LeftShift;
  static constexpr Key kAttackKey = Key::F;
  static constexpr Key kHowlKey = Key::H;
  static constexpr Key kSpecialKey = Key::P;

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

 private:
  float _cameraTargetYaw = 0;
  float _cameraTargetPitch = 0;

 public:
  Ref<VirtualCamera> vcam;

 private:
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

 public:
  Ref<GameObject> _mainCamera;

 private:
  glm::vec2 moveInput{0, 0};
  glm::vec2 lookInput{0, 0};
  bool jump = false;
  bool sprint = false;
  static constexpr float _threshold = 0.01f;
  bool _hasAnimator = false;
  bool isFilled = false;
  bool running = false;
  glm::vec3 posCur{0, 0, 0};

 public:
  Ref<Image> specialbtn;
  Ref<Text> energytext;
  Ref<Slider> EnergyBar;
  Ref<GameObject> Runningsound;

 private:
  glm::quat rotCur{0, 0, 0, 0};  // unset until the first ground hit
  float targetSpeed = 0;

 public:
  bool isNormalAttack = false;
  bool specialattack = false;
  float IncreaseFOV = 0;

 private:
  float currentFOV = 0;

 public:
  float FOVtime = 0;
  AnimationCurve curve;

  // The touch-controls layer's value of an axis; every virtual camera reads axes through it.
  float GetAxisCustom(std::string_view axisName) const;
  static float ClampAngle(float lfAngle, float lfMin, float lfMax);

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

 private:
  void AssignAnimationIDs();
  void JumpAndGravity();
  void GroundedCheck();
  void Move();
  void RotatePlayer();
  void CameraRotation();
  void ActionInputs();

  Sequence targetFOV();
  Sequence normalFOV();
  Sequence Wait();

  // The curve at a sequence's clock, a fraction of the widening.
  float sampleCurve(float t) const;
  bool inState(std::string_view stateName) const;
  void setTrigger(std::string_view name);
  const Input& input() const;
  const PhysicsWorld* physics() const;
  // True when every scene reference the steps rely on is bound; otherwise says which once.
  bool checkReferences();

  bool missingReported_ = false;
  mutable const Input* input_ = nullptr;
  mutable const PhysicsWorld* physics_ = nullptr;
};

}  // namespace prowl
