// Toggles.
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Holds an on/off state and reports only real changes; the new state is stored first, so listeners
// that read isOn already see it.
void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.name("Toggle");
  t.base<Selectable>();
  t.field("isOn", &Toggle::isOn);
  t.field("graphic", &Toggle::graphic);
  t.field("onValueChanged", &Toggle::onValueChanged);
  t.op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.raise(engine().log(), on);
}

}  // namespace prowl
