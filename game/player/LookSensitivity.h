// Scales the look axes of the mouse and the right stick for a scene whose camera reads them as
// degrees per second; the previous scales come back when it is switched off.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class LookSensitivity : public Behaviour {
 public:
  static void describe(TypeBuilder<LookSensitivity>& t);

  float mouse = 12.0f;   // "Mouse X"/"Mouse Y" per pixel of mouse motion
  float stick = 150.0f;  // "Mouse X"/"Mouse Y" at full deflection of the right stick

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  float savedMouse_ = 0;
  float savedStick_ = 0;
  bool applied_ = false;
};

}  // namespace prowl
