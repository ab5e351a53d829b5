// A free camera driven by the mouse: the left button turns it, the right pans it, the middle
// pushes it along its view; the further the pointer is dragged from the press, the faster.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class MoveCamera : public Behaviour {
 public:
  static void describe(TypeBuilder<MoveCamera>& t);

  float turnSpeed = 4;
  float panSpeed = 4;
  float zoomSpeed = 4;

 protected:
  void update() override;

 private:
  glm::vec3 mouseOrigin{0.0f};
  bool isPanning = false;
  bool isRotating = false;
  bool isZooming = false;
};

}  // namespace prowl
