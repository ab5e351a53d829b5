// Keeps a camera orbiting a target at a fixed distance for the animal previews: a drag turns the
// orbit, otherwise it circles slowly on its own; the camera eases toward the orbit pose each frame.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Input;
struct PointerEventData;

class MouseOrbitScript : public Behaviour {
 public:
  static void describe(TypeBuilder<MouseOrbitScript>& t);

  Ref<Transform> target;
  float distance = 10;
  float lerpSpeed = 15;
  float xSpeed = 250;
  float ySpeed = 120;
  float yMinLimit = -20;
  float yMaxLimit = 80;
  bool isDrag = false;

  glm::quat rotation{1, 0, 0, 0};
  glm::vec3 position{0, 0, 0};

  void OnPointerDrag(const PointerEventData& data);
  void OnEndDrag(const PointerEventData& data);
  // Binds the drag events of the scene's first event trigger; whether there was one.
  bool HandleDragEvent();
  float GetAxisCustom(std::string_view axisName) const;
  static float ClampAngle(float angle, float min, float max);

  float orbitYaw() const { return x; }
  float orbitPitch() const { return y; }

  // The automatic circling per frame, degrees of yaw per unit of xSpeed: frame-rate independent
  // on purpose, so the preview turns the same number of degrees each frame.
  static constexpr float kIdleRate = 0.1f;
  static constexpr float kStep = 0.02f;
  // A pointer dragged across the preview turns it as the look axes would: degrees of motion per
  // reference unit the pointer moved (the free pointer of the menus feeds no look axes).
  static constexpr float kDragDegreesPerUnit = 0.25f;

 protected:
  void onStart() override;
  void update() override;

 private:
  const Input& input() const;
  glm::vec2 dragMotion() const;

  float x = 0;
  float y = 0;
  mutable const Input* input_ = nullptr;
};

}  // namespace prowl
