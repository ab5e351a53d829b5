// The widget service: lays out every canvas, turns pointer presses (mouse button 0 and touches) into
// presses, clicks and drags on the top-most widget, serves automation's click and slider requests,
// owns the immediate-mode GUI and gives the window its draw list.
//
// Hit testing: the top-most raycast target under the pointer decides (images, controls, on-screen
// controls and event triggers; labels only when raycastTarget is set); inactive objects, clipped-out
// parts and canvas groups with blocksRaycasts off are passed over. The press goes to the nearest
// control at or above that object; a control that is not interactable takes the press and does
// nothing, so what lies beneath it is not pressed either. Draw order: canvases by sorting order,
// then the hierarchy depth first, later siblings on top.
//
// Pointers run during the input step (a PointerStage), so controls pressed in a frame have fed keys
// and axes before behaviours update in it. Keys and gamepad reach the focus of the top-most focus
// panel (UiFocusNavigator) once input is sampled, still before behaviours update.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "engine/input/PointerStage.h"
#include "engine/input/Rect.h"
#include "engine/ui/ImmediateGui.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/UiDrawItem.h"
#include "engine/ui/UiFocusNavigator.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/UiPointerDispatch.h"

namespace prowl {

class Canvas;
class CanvasGroup;
class Component;
class FocusPanel;
class GameObject;
class Graphic;
class InputSystem;
class PointerHandler;
class RectTransform;
class Selectable;
class Slider;
class Toggle;
class Transform;
class TypeInfo;

class UiSystem : public EngineSystem, public PointerStage {
 public:
  static constexpr float kDragThreshold = 10;  // reference units a press moves before it becomes a drag
  static constexpr float kWheelStep = 60;      // reference units a wheel notch scrolls

  int order() const override { return systemOrder::Ui; }
  void attach(Engine& engine) override;
  void shutdown(Engine& engine) override;
  void processPointers(Engine& engine, Input& input) override;
  void beginFrame(Engine& engine) override;

  void addCanvas(Canvas& canvas);
  void removeCanvas(Canvas& canvas);
  // A control was switched off: a press on it will not click when it is released.
  void forgetPresses(GameObject& object);
  void addFocusPanel(FocusPanel& panel);
  void removeFocusPanel(FocusPanel& panel);

  // Keyboard and gamepad focus (see UiFocusNavigator): the focused control, whether its frame
  // shows, the panel that takes the keys; focus() gives it to a control or says why not.
  GameObject* focused() const { return focus_.focused(); }
  bool focusVisible() const { return focus_.visible(); }
  FocusPanel* focusPanel() const { return focus_.panel(); }
  std::optional<std::string> focus(GameObject& object) { return focus_.focus(object); }
  // What the mouse is over (the control a press would go to), as of this frame.
  GameObject* hovered() const { return pointers_.hovered(); }
  // Places every widget now.
  void layout();
  // Whether anything a layout reads changed since the last one (objects shown or hidden,
  // components added, removed, switched on or off, rectangles, transforms, groups, slider values,
  // toggles, canvases, the window size). The frame lays out only then.
  bool layoutIsStale() const;
  // The top-most raycast target at a reference-frame point (after the last layout), or null.
  GameObject* hitTest(glm::vec2 referencePoint) const;
  // The object that a press at this point would go to, or null.
  GameObject* pressTargetAt(glm::vec2 referencePoint) const;

  // Automation: a click on a button or toggle, or a slider set as if dragged (its value list runs).
  // Each returns why it was refused, or nothing when done.
  std::optional<std::string> click(GameObject& object);
  std::optional<std::string> setSlider(GameObject& object, float value);

  ImmediateGui& gui() { return gui_; }
  // Something on screen takes pointer presses (an interactable button, toggle, slider or scroll
  // view, or an immediate-mode button), as of the last layout: the window leaves the pointer free.
  // The controls of a play display (FocusPanel::pointerLook) do not count: the view keeps the
  // pointer, and they are reached by their keys or by a click once it is free.
  bool wantsPointer() const;
  // A play display shows and nothing else takes presses: the view may have the pointer. Screens
  // that are not play (a splash, a loading cover) never capture it, controls or not.
  bool viewTakesPointer() const { return playDisplayShown_ && !wantsPointer(); }
  // Canvas units and window pixels: the input's frame, or the bare reference without input.
  const ReferenceFrame& frame() const;

  // What a component is to the widget step, found once per component type.
  enum : std::uint32_t {
    kGroup = 1u << 0,
    kSlider = 1u << 1,
    kToggle = 1u << 2,
    kSelectable = 1u << 3,
    kScroll = 1u << 4,
    kMask = 1u << 5,
    kTrigger = 1u << 6,
    kHandler = 1u << 7,
    kGraphic = 1u << 8,
    kRect = 1u << 9,
    kPanel = 1u << 10,
  };
  // What the layout reads of a slider (value, direction, fill, handle) or a toggle (on, graphic).
  struct ControlState {
    float value = 0;
    int mode = 0;
    const void* first = nullptr;
    const void* second = nullptr;
    bool operator==(const ControlState&) const = default;
  };
  // Lays out and lists what the window draws this frame, for its current size.
  const std::vector<UiDrawItem>& drawList();

 private:
  friend class UiPointerDispatch;
  friend class UiFocusNavigator;
  struct Node {
    GameObject* object;
    std::weak_ptr<void> life;  // pointer handlers may destroy objects while the nodes are in use
    int parent;
    int end;    // one past the last node of its subtree
    Rect rect;  // reference frame
    Rect clip;
    float alpha;
    bool interactable;
    bool blocks;
    std::uint32_t roles;  // of its enabled components
  };
  // What the last layout read from a node, to tell whether laying out again would change anything.
  struct Watch {
    Transform* transform;
    std::size_t components;
    std::uint64_t enabled;   // bit i: component i alive and enabled
    std::uint64_t children;  // order-sensitive digest of the children and their active flags
    glm::vec3 localPosition, localScale;
    RectTransform* rect;
    RectAnchors anchors;
    CanvasGroup* group;
    glm::vec4 groupState;  // alpha, interactable, blocks, ignores parents
    Slider* slider;
    ControlState sliderState;
    Toggle* toggle;
    ControlState toggleState;
    Selectable* selectable;
    bool selectableOn;
  };
  struct Tint {
    Graphic* graphic;
    Selectable* selectable;
    bool interactable;  // the canvas groups above the control allow it
    int order;          // the first control tinting a graphic wins
  };
  enum class Role { Press, Drag };

  // Lays out an object under its parent's placement (a canvas when there is none) and its subtree.
  // `viewLooks`: the object is inside a play display whose controls leave the pointer to the view.
  void visit(GameObject& object, const UiPlacement* parentPlacement, int parent, Rect clip, float alpha,
             bool interactable, bool blocks, bool viewLooks);
  std::uint32_t rolesOf(const Component& c) const;
  template <class T>
  T* part(const GameObject& o) const;
  PointerHandler* pointerHandler(const GameObject& o) const;
  bool isRaycastTarget(const GameObject& object) const;
  bool isHidden(const Graphic* g) const;
  int hitIndex(glm::vec2 p) const;
  int findTarget(int node, Role role, const PointerEventData& e) const;

  Color tintOf(const Graphic& g) const;
  void addFocusFrame();

  Engine* engine_ = nullptr;
  InputSystem* input_ = nullptr;
  mutable std::vector<std::pair<const TypeInfo*, std::uint32_t>> roleCache_;
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Canvas*> sorted_;
  std::vector<Node> nodes_;
  std::vector<Watch> watches_;                         // one per node
  std::vector<std::pair<Canvas*, int>> seenCanvases_;  // the root canvases laid out, with their orders
  glm::vec2 seenCanvasSize_{0, 0};
  bool laidOut_ = false;
  std::vector<Tint> tints_;
  std::vector<const Graphic*> hidden_;
  UiPointerDispatch pointers_{*this};
  UiFocusNavigator focus_{*this};
  bool pointerActivity_ = true;               // this frame's pointer stage ran callbacks
  std::vector<Ref<FocusPanel>> focusPanels_;  // enabled ones
  std::vector<int> panelNodes_;               // nodes of the last layout holding a focus panel
  ImmediateGui gui_;
  std::vector<UiDrawItem> items_;
  bool wantsPointer_ = false;
  bool playDisplayShown_ = false;  // a FocusPanel with pointerLook, as of the last layout
  ReferenceFrame bareFrame_;
};

}  // namespace prowl
