// The view the window draws: lens settings on an object whose transform places it. The main
// camera is the active, enabled one tagged "MainCamera".
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"

namespace prowl {

template <class T>
class TypeBuilder;

class World;

class Camera : public Behaviour {
 public:
  static void describe(TypeBuilder<Camera>& t);

  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color::rgba(0.55f, 0.72f, 0.9f);

  // The first active, enabled camera on an object tagged "MainCamera"; null when there is none.
  static Camera* main(const World& world);
};

}  // namespace prowl
