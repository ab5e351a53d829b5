// The n-th opening dialogue.
#include "game/presentation/OnEnableDisableEventHandler.h"

#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Each enabling raises one count shared by all instances, and the instance being enabled tests it
// against its own counter. Which panel shows its dialogue thus depends on the order in which the
// panels open.
void OnEnableDisableEventHandler::describe(TypeBuilder<OnEnableDisableEventHandler>& t) {
  t.name("OnEnableDisableEventHandler");
  t.field("counter", &OnEnableDisableEventHandler::counter);
  t.field("dialogue", &OnEnableDisableEventHandler::dialogue);
  t.field("onEnableEvent", &OnEnableDisableEventHandler::onEnableEvent);
  t.field("onDisableEvent", &OnEnableDisableEventHandler::onDisableEvent);
  t.staticField("dialogueShowCounter", &OnEnableDisableEventHandler::dialogueShowCounter);
  t.op("RegisterDesignEvent", &OnEnableDisableEventHandler::RegisterDesignEvent);
}

void OnEnableDisableEventHandler::onEnable() {
  ++dialogueShowCounter;
  // In 64 bits, so the most negative counter has a size too.
  const long long every = std::llabs(static_cast<long long>(counter));
  // Zero is ruled out first because a remainder by zero is undefined. A counter of -3 gives 3, so
  // counts 3, 6 and 9 show the dialogue.
  if (every != 0 && dialogueShowCounter % every == 0) {
    if (GameObject* d = dialogue.get()) d->setActive(true);
  }
  // Raised on every enabling, after the dialogue step, whether or not one was shown.
  onEnableEvent.raise(engine().log());
}

void OnEnableDisableEventHandler::onDisable() { onDisableEvent.raise(engine().log()); }

}  // namespace prowl
