// The widget system's pointer dispatch: presses, drags, releases and clicks of the mouse and each
// touch on the widgets the last layout placed, and what the mouse is over (with enter and exit
// events when that changes), and the wheel over scroll views. The rules are those UiSystem.h describes; this class
// keeps each pointer's press and drag from frame to frame.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"

namespace prowl {

class Component;
class GameObject;
class UiSystem;

class UiPointerDispatch {
 public:
  explicit UiPointerDispatch(UiSystem& ui) : ui_(ui) {}
  UiPointerDispatch(const UiPointerDispatch&) = delete;
  UiPointerDispatch& operator=(const UiPointerDispatch&) = delete;

  // This frame's pointers. What the mouse is over is found again only when the layout changed, a
  // pointer is down or the mouse moved.
  // True when a pointer pressed, moved or lifted (callbacks may have changed the widgets).
  bool process(const Input& input, bool layoutChanged);
  // A control was switched off: a press on it will not click when it is released.
  void forgetPresses(GameObject& object);
  bool pressedBy(const GameObject& o) const;
  GameObject* hovered() const { return hovered_.get(); }

 private:
  struct PointerState {
    Ref<GameObject> press;
    Ref<GameObject> drag;
    bool dragging = false;
    bool clickable = false;
  };

  PointerState& state(int pointerId);
  PointerEventData eventOf(const Pointer& p) const;
  void handlePress(PointerState& st, const Pointer& p);
  void handleMove(PointerState& st, const Pointer& p);
  void handleRelease(PointerState& st, const Pointer& p);
  void dispatchDrag(GameObject& target, const PointerEventData& e);
  void changeHover(GameObject* over, const Pointer& mouse);
  // The wheel scrolls the scroll view under the mouse; true when one took it.
  bool scrollWheel(const Input& input, const Pointer& mouse);
  template <class F>
  void guarded(Component& c, F&& f);

  UiSystem& ui_;
  PointerState pointers_[Input::kMaxTouches + 1];  // the mouse, then one per touch
  Ref<GameObject> hovered_;
  glm::vec2 hoverAt_{-1, -1};  // window pixels of the mouse when hovered_ was found
};

}  // namespace prowl
