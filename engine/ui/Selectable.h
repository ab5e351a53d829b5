// The base of controls a pointer can operate: the interactable flag and the colour tint of the
// control's graphic for normal, highlighted (mouse over), pressed and not interactable states.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

namespace prowl {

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

  // Active, enabled, interactable and not inside a canvas group that forbids interaction.
  bool isInteractable() const;
  Graphic* tintedGraphic() const;

  virtual bool clicks() const { return false; }  // a release over it is a click (buttons, toggles)
  virtual void click() {}

 protected:
  void onDisable() override;
};

}  // namespace prowl
