// The base of controls a pointer, keys or a gamepad can operate: the interactable flag and the
// colour tint of the control's graphic for normal, highlighted (mouse over), pressed, focused
// (keys and gamepad, see FocusPanel) and not interactable states.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/EnumTraits.h"
#include "engine/ui/Graphic.h"

namespace prowl {

// Whether keys and gamepad can move the focus onto the control.
enum class Navigation { Automatic, None };

template <>
struct EnumTraits<Navigation> {
  static constexpr std::pair<Navigation, std::string_view> values[] = {{Navigation::Automatic, "Automatic"},
                                                                       {Navigation::None, "None"}};
};

template <class T>
class TypeBuilder;

class Selectable : public Behaviour {
 public:
  static void describe(TypeBuilder<Selectable>& t);

  bool interactable = true;
  Ref<Graphic> targetGraphic;  // tinted by the state; the object's own graphic when unset
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};  // while it has the focus of keys or gamepad
  Navigation navigation = Navigation::Automatic;

  // Active, enabled, interactable and not inside a canvas group that forbids interaction.
  bool isInteractable() const;
  Graphic* tintedGraphic() const;

  virtual bool clicks() const { return false; }  // a release over it is a click (buttons, toggles)
  virtual void click() {}

 protected:
  void onDisable() override;
};

}  // namespace prowl
