// An on-screen area whose drags turn the camera: each frame's finger movement, times the
// sensitivity, feeds two delta axes ("Mouse X" and "Mouse Y" by default). The mouse is left out by
// default since its motion feeds those axes already.
#pragma once

#include <string>

#include "packages/touch/TouchControl.h"

namespace prowl {

class TouchLookPad : public TouchControl {
 public:
  static void describe(TypeBuilder<TouchLookPad>& t);

  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";
  float sensitivity = 0.1f;  // axis units per reference unit of finger movement

 protected:
  void movedTo(const PointerEventData& e) override;
};

}  // namespace prowl
