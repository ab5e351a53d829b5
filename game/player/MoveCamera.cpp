// Mouse turning, panning and pushing of a camera.
#include "game/player/MoveCamera.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Latches an action when its mouse button goes down, drops it on release, and moves the camera by
// the pointer's offset from the press point on every frame between. The actions can run together
// and share one press point.
void MoveCamera::describe(TypeBuilder<MoveCamera>& t) {
  t.name("MoveCamera");
  t.field("turnSpeed", &MoveCamera::turnSpeed);
  t.field("panSpeed", &MoveCamera::panSpeed);
  t.field("zoomSpeed", &MoveCamera::zoomSpeed);
  t.state("mouseOrigin", &MoveCamera::mouseOrigin);
  t.state("isPanning", &MoveCamera::isPanning);
  t.state("isRotating", &MoveCamera::isRotating);
  t.state("isZooming", &MoveCamera::isZooming);
}

void MoveCamera::update() {
  const Input& in = engine().require<InputSystem>().input();
  const glm::vec2 pointer = in.mousePosition();
  // The order matches the button numbers 0, 1 and 2 used as the index below.
  bool* actions[3] = {&isRotating, &isPanning, &isZooming};
  for (int b = 0; b < 3; ++b) {
    if (!in.getMouseButtonDown(b)) continue;
    mouseOrigin = glm::vec3(pointer, 0.0f);
    *actions[b] = true;
  }
  for (int b = 0; b < 3; ++b)
    if (!in.getMouseButton(b)) *actions[b] = false;
  if (!isRotating && !isPanning && !isZooming) return;

  // Viewport units: a whole window is 1 each way, up is positive (window pixels run down).
  const glm::vec2 window = in.frame().windowSize();
  const glm::vec2 drag = pointer - glm::vec2(mouseOrigin);
  // In a window 1000 pixels wide, 200 pixels to the right is 0.2, or 0.8 a frame at turnSpeed 4.
  // No frame time enters, so it also works while game time is stopped.
  const glm::vec2 p{drag.x / window.x, -drag.y / window.y};
  Transform& t = transform();
  if (isRotating) {
    // Tilts about the camera's own right axis but turns about the world's vertical, which keeps
    // the horizon level.
    t.setRotation(rotation::angleAxis(-p.y * turnSpeed, t.right()) * t.rotation());
    t.setRotation(rotation::angleAxis(p.x * turnSpeed, {0, 1, 0}) * t.rotation());
  }
  if (isPanning) t.translate(rotation::rotate(t.rotation(), {p.x * panSpeed, p.y * panSpeed, 0.0f}));
  if (isZooming) t.translate(t.forward() * (p.y * zoomSpeed));
}

}  // namespace prowl
