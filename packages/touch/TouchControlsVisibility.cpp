// On-screen controls shown with touch.
#include "packages/touch/TouchControlsVisibility.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Checks for touch on enabling and on every update, and switches the listed objects only when the
// answer differs from the one last applied.
void TouchControlsVisibility::describe(TypeBuilder<TouchControlsVisibility>& t) {
  t.name("TouchControlsVisibility");
  t.field("controls", &TouchControlsVisibility::controls);
  t.property("shown", &TouchControlsVisibility::shown);
}

void TouchControlsVisibility::apply() {
  auto* input = engine().system<InputSystem>();
  const bool show = engine().isAndroid() || (input && input->input().touchSeen());
  // The initial -1 equals neither 0 nor 1, so the first call always gets past this and sets the
  // objects.
  if (int(show) == shown_) return;
  shown_ = int(show);
  for (const Ref<GameObject>& c : controls)
    if (GameObject* o = c.get()) o->setActive(show);
}

}  // namespace prowl
