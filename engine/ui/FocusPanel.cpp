// Menu panels for keyboard and gamepad.
#include "engine/ui/FocusPanel.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

// Exposes a menu panel's settings and a Back operation by name, and keeps the panel registered
// with the ui system, when there is one, from enable to disable.
void FocusPanel::describe(TypeBuilder<FocusPanel>& t) {
  t.name("FocusPanel");
  t.field("firstSelected", &FocusPanel::firstSelected);
  t.field("wrap", &FocusPanel::wrap);
  t.field("onBack", &FocusPanel::onBack);
  t.field("backKeys", &FocusPanel::backKeys);
  t.field("backButtons", &FocusPanel::backButtons);
  t.field("focusColor", &FocusPanel::focusColor);
  t.field("pointerLook", &FocusPanel::pointerLook);
  // Raises onBack directly without consulting backKeys or backButtons, so it works even with both
  // lists empty.
  t.op("Back", [](FocusPanel& self) { self.onBack.raise(self.engine().log()); });
}

void FocusPanel::onEnable() {
  // Counted before registration, so addFocusPanel already sees the new number: 1 at first, 2 after
  // reopening.
  ++openings_;
  if (auto* ui = engine().system<UiSystem>()) ui->addFocusPanel(*this);
}

void FocusPanel::onDisable() {
  lastFocused_.reset();  // a panel opened again starts from its first control
  if (auto* ui = engine().system<UiSystem>()) ui->removeFocusPanel(*this);
}

}  // namespace prowl
