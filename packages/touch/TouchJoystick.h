// An on-screen stick: a finger's offset from the control's centre, as a fraction of the radius,
// feeds two axes ("Horizontal" and "Vertical" by default) until the finger lifts.
#pragma once

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "packages/touch/TouchControl.h"

namespace prowl {

class TouchJoystick : public TouchControl {
 public:
  static void describe(TypeBuilder<TouchJoystick>& t);

  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float radius = 0;         // reference units; 0 takes half the smaller side of the control
  float deadZone = 0.1f;    // fractions of the radius that read 0
  Ref<RectTransform> knob;  // moved under the finger, kept within the radius

  glm::vec2 value() const { return value_; }

 protected:
  void pressedAt(const PointerEventData& e) override { follow(e.position); }
  void movedTo(const PointerEventData& e) override { follow(e.position); }
  void released() override;

 private:
  void follow(glm::vec2 position);
  void feed();

  glm::vec2 value_{0, 0};
};

}  // namespace prowl
