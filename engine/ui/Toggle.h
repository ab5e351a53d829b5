// An on/off switch: a click flips it; its graphic (the check mark) is drawn only while it is on.
#pragma once

#include "engine/scene/Binding.h"
#include "engine/ui/Selectable.h"

namespace prowl {

class Toggle : public Selectable {
 public:
  static void describe(TypeBuilder<Toggle>& t);

  bool isOn = true;
  Ref<Graphic> graphic;
  Event<bool> onValueChanged;

  // Runs the value list when the value changes.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on) { isOn = on; }

  bool clicks() const override { return true; }
  void click() override { setIsOn(!isOn); }
};

}  // namespace prowl
