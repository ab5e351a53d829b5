// Toggles.
#include "engine/ui/Toggle.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.name("Toggle");
  t.base<Selectable>();
  t.field("isOn", &Toggle::isOn, true);
  t.field("graphic", &Toggle::graphic, Ref<Graphic>());
  t.field("onValueChanged", &Toggle::onValueChanged, Event<bool>());
  t.op("SetIsOn", &Toggle::setIsOn);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn) return;
  isOn = on;
  onValueChanged.raise(engine().log(), on);
}

}  // namespace prowl
