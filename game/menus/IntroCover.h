// The main menu's opening cover, beside its timed loading bar: it lets the pointer through as soon
// as the menu under it has been drawn and fades as the bar fills, so the menu answers at once; a
// later showing of the menu in the same run has no cover at all.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class CanvasGroup;
class Slider;

class IntroCover : public Behaviour {
 public:
  static void describe(TypeBuilder<IntroCover>& t);

  Ref<CanvasGroup> group;  // on the cover
  Ref<Slider> bar;         // the cover's loading bar; optional, drives the fade

 protected:
  void onEnable() override;
  void update() override;
};

}  // namespace prowl
