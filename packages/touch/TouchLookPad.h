// An on-screen area whose drags turn the camera: each frame's finger movement, times the
// sensitivity, is look motion for two delta axes ("Mouse X" and "Mouse Y" by default), which the
// input layer turns into rates. The mouse is left out by default since its motion feeds those axes
// already.
#pragma once

#include <string>

#include "packages/touch/TouchControl.h"

namespace prowl {

class TouchLookPad : public TouchControl {
 public:
  static void describe(TypeBuilder<TouchLookPad>& t);

  TouchLookPad() { acceptsMouse = false; }

  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.2f;  // degrees of look per reference unit of finger movement

 protected:
  void movedTo(const PointerEventData& e) override;
};

}  // namespace prowl
