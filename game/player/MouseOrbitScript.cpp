// The preview orbit camera: drag steering, idle circling and easing toward the orbit pose.
#include "game/player/MouseOrbitScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/EventTrigger.h"
#include "packages/vcam/VcamSystem.h"

namespace prowl {

// Turns a yaw and a pitch into an orbit pose around the target and eases the camera toward it each
// frame. The pointer handlers only flip isDrag; update reads it to choose between the look axes
// and the idle circling. At start the angles come from the camera's present rotation, and the
// virtual cameras are given this component's axis reader.
void MouseOrbitScript::describe(TypeBuilder<MouseOrbitScript>& t) {
  using M = MouseOrbitScript;
  t.name("MouseOrbitScript");
  t.field("target", &M::target);
  t.field("distance", &M::distance);
  t.field("lerpSpeed", &M::lerpSpeed);
  t.field("xSpeed", &M::xSpeed);
  t.field("ySpeed", &M::ySpeed);
  t.field("yMinLimit", &M::yMinLimit);
  t.field("yMaxLimit", &M::yMaxLimit);
  t.field("isDrag", &M::isDrag);
  t.state("rotation", &M::rotation);
  t.state("position", &M::position);
  t.state("x", &M::x);
  t.state("y", &M::y);
  // Event triggers call these with the pointer; the pointer itself does not matter here.
  t.op("OnPointerDrag", [](M& self) { self.OnPointerDrag({}); });
  t.op("OnEndDrag", [](M& self) { self.OnEndDrag({}); });
  t.op("HandleDragEvent", &M::HandleDragEvent);
  t.op("GetAxisCustom", [](M& self, std::string axisName) { return self.GetAxisCustom(axisName); });
  t.op("ClampAngle", [](M&, float a, float lo, float hi) { return ClampAngle(a, lo, hi); });
}

void MouseOrbitScript::onStart() {
  const glm::vec3 angles = transform().eulerAngles();
  // The names follow the drag direction: x is yaw, about the vertical axis, and y is pitch.
  x = angles.y;
  y = angles.x;
  if (auto* body = gameObject().getComponent<Rigidbody>()) body->setFreezeRotation(true);
  // The easing uses scaled time, so a scale of 0 left by a pause would hold the camera still.
  engine().time().timeScale = 1;
  if (auto* cams = engine().system<VcamSystem>())
    cams->setInputAxisProvider([this](std::string_view axisName) { return GetAxisCustom(axisName); }, this);
}

void MouseOrbitScript::update() {
  if (isDrag) {
    // The look axes are rates (degrees per second); this frame's drag is the rate times its time.
    const float dt = engine().time().unscaledDeltaTime;
    // Up lowers the pitch, looking up at the animal: a positive "Mouse Y" is a motion down, and
    // a dragged pointer's reference units run up the screen.
    const glm::vec2 drag = dragMotion() * kDragDegreesPerUnit;
    x += (GetAxisCustom("Mouse X") * dt + drag.x) * xSpeed * kStep;
    y += (GetAxisCustom("Mouse Y") * dt - drag.y) * ySpeed * kStep;
  } else {
    x += xSpeed * kIdleRate * kStep;
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);

  rotation = rotation::fromEuler({y, x, 0});
  position = rotation::rotate(rotation, {0, 0, -distance});
  if (target) position += target->position();

  const float t = std::clamp(lerpSpeed * engine().time().deltaTime, 0.0f, 1.0f);
  Transform& self = transform();
  self.setPositionAndRotation(self.position() + (position - self.position()) * t,
                              rotation::nlerp(self.rotation(), rotation, t));
}

void MouseOrbitScript::OnPointerDrag(const PointerEventData&) { isDrag = true; }
void MouseOrbitScript::OnEndDrag(const PointerEventData&) { isDrag = false; }

bool MouseOrbitScript::HandleDragEvent() {
  auto* trigger = world().findObjectOfType<EventTrigger>();
  if (!trigger) {
    engine().log().info("MouseOrbitScript: no event trigger in the scene to take the drag from");
    return false;
  }
  // The listeners hold a Ref and test it, since the trigger may outlive this component. Each call
  // adds another pair of listeners.
  Ref<MouseOrbitScript> self(this);
  trigger->addListener(EventTriggerType::Drag, [self](const PointerEventData& d) {
    if (self) self->OnPointerDrag(d);
  });
  trigger->addListener(EventTriggerType::EndDrag, [self](const PointerEventData& d) {
    if (self) self->OnEndDrag(d);
  });
  return true;
}

const Input& MouseOrbitScript::input() const {
  if (!input_) input_ = &engine().require<InputSystem>().input();
  return *input_;
}

// What the held pointers (the mouse's button, the fingers in contact) moved this frame.
glm::vec2 MouseOrbitScript::dragMotion() const {
  glm::vec2 motion{0, 0};
  for (const Pointer& p : input().pointers())
    if (p.held && !p.wentDown) motion += p.referenceDelta;
  return motion;
}

float MouseOrbitScript::GetAxisCustom(std::string_view axisName) const { return input().getAxis(axisName); }

float MouseOrbitScript::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most: 370 becomes 10, but 800 becomes 440 and then meets the upper
  // limit.
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  // Not std::clamp: a scene may give the limits in either order.
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

}  // namespace prowl
