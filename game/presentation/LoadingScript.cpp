// The timed loading overlay.
#include "game/presentation/LoadingScript.h"

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Runs one fill tween per showing. onEnable empties the bar and starts the tween, update copies
// the bar's value into the label, and the tween's completion deactivates the object, so the next
// enabling starts afresh. Without a bar no tween starts, and the overlay does not hide itself.
void LoadingScript::describe(TypeBuilder<LoadingScript>& t) {
  t.name("LoadingScript");
  t.field("loadingbar", &LoadingScript::loadingbar);
  t.field("loadingtext", &LoadingScript::loadingtext);
}

void LoadingScript::onEnable() {
  Slider* bar = loadingbar.get();
  if (!bar) return;
  // A fill left over from an earlier showing would hide the overlay early.
  fill_.kill();
  bar->setValue(0);
  fill_ = engine()
              .require<TweenSystem>()
              .value(*bar, 100, kFillTime)
              .setEase(Ease::Linear)
              .onComplete([self = Ref<GameObject>(&gameObject())] {
                // The Ref is tested because the object may be gone when the tween completes.
                if (GameObject* o = self.get()) o->setActive(false);
              });
}

void LoadingScript::update() {
  const Slider* bar = loadingbar.get();
  Text* label = loadingtext.get();
  // Truncated rather than rounded, so 99.9 still reads 99.
  if (bar && label) label->text = std::to_string(static_cast<long long>(std::trunc(bar->value())));
}

}  // namespace prowl
