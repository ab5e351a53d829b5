// The widget system's keyboard and gamepad focus: which control of the top-most focus panel has the
// focus, moving it by arrows, d-pad and left stick, confirm (Return, gamepad A) and back (the
// panel's back keys, gamepad B). The rules are those FocusPanel.h describes.
//
// A control can take the focus when it is active, interactable (with the canvas groups above it),
// visible, allows navigation and is not covered by a widget drawn over it (a dialog, a loading
// screen). A control scrolled out of its scroll view can take it; the view scrolls to show it.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/input/Input.h"

namespace prowl {

class FocusPanel;
class GameObject;
class Selectable;
class UiSystem;

class UiFocusNavigator {
 public:
  static constexpr float kRepeatDelay = 0.4f;      // seconds a direction is held before it repeats
  static constexpr float kRepeatInterval = 0.12f;  // seconds between repeats
  static constexpr float kStickThreshold = 0.5f;   // left-stick deflection that counts as a direction

  explicit UiFocusNavigator(UiSystem& ui) : ui_(ui) {}
  UiFocusNavigator(const UiFocusNavigator&) = delete;
  UiFocusNavigator& operator=(const UiFocusNavigator&) = delete;

  // This frame's keys and gamepad, after input is sampled and before behaviours update.
  void process(Input& input, float unscaledDt);
  // The layout was made again: the focus is checked against it before it is next used or drawn.
  void layoutChanged() { checked_ = false; }

  GameObject* focused() const { return focused_.get(); }
  FocusPanel* panel() const { return panel_.get(); }
  // The focus shows while keys or a gamepad are in use; the mouse or a touch hides it.
  bool visible() const { return visible_ && focused_; }
  // Confirm is held on this control: it shows pressed.
  bool pressing(const GameObject& o) const { return pressed_.get() == &o; }

  // The pointer: motion or a press hides the focus; the control the mouse comes over in the current
  // panel takes it (hidden), so keys go on from there.
  void pointerUsed();
  void pointerOver(GameObject* control);

  // Automation: gives the focus to a control of the current panel, or says why not.
  std::optional<std::string> focus(GameObject& control);

 private:
  // Node indices of the last layout.
  int currentPanelNode() const;
  bool eligible(int node, int panelNode) const;
  int nodeOf(const GameObject* o, int panelNode) const;
  int pickInitial(int panelNode, FocusPanel& panel) const;
  int neighbour(int from, glm::vec2 dir, int panelNode, bool wrap) const;
  void refresh();
  void setFocused(int node);
  void scrollIntoView(int node);
  bool step(Selectable& s, glm::vec2 dir);  // a slider on its own axis takes the direction
  glm::vec2 heldDirection(const Input& input) const;

  UiSystem& ui_;
  Ref<GameObject> focused_;
  Ref<FocusPanel> panel_;
  int panelOpening_ = -1;  // the open count of panel_ when it took the keys
  bool visible_ = true;
  bool checked_ = false;
  Ref<GameObject> pressed_;
  bool pressedByGamepad_ = false;
  glm::vec2 direction_{0, 0};
  float repeatIn_ = 0;
};

}  // namespace prowl
