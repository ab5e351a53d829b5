// A push button: a release over the button that was pressed runs its click list.
#pragma once

#include "engine/scene/Binding.h"
#include "engine/ui/Selectable.h"

namespace prowl {

class Button : public Selectable {
 public:
  static void describe(TypeBuilder<Button>& t);

  Event<> onClick;

  bool clicks() const override { return true; }
  void click() override;  // runs the click list, whatever the state (callers check interactable)
};

}  // namespace prowl
