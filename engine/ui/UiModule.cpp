// Installs the ui module.
#include "engine/ui/UiModule.h"

#include "engine/core/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

// Installs the input module, registers the widget component types and adds a UiSystem unless the
// engine has one, so a second call adds no other. Input goes first because UiSystem looks up the
// InputSystem when it is attached and joins the pointer step only if it finds one.
void installUi(Engine& engine) {
  installInput(engine);  // presses come from the input step
  TypeRegistry& t = engine.types();
  t.add<RectTransform>();
  t.add<Canvas>();
  t.add<CanvasGroup>();
  t.add<RectMask>();
  t.add<Image>();
  t.add<Text>();
  t.add<Button>();
  t.add<Toggle>();
  t.add<Slider>();
  t.add<ScrollRect>();
  t.add<EventTrigger>();
  t.add<FocusPanel>();
  if (!engine.system<UiSystem>()) engine.addSystem<UiSystem>();
}

}  // namespace prowl
