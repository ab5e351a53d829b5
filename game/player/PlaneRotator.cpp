// A steady spin.
#include "game/player/PlaneRotator.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Each update turns the object by speed times the unscaled frame time; at the default 10 a full
// turn takes 36 seconds.
void PlaneRotator::describe(TypeBuilder<PlaneRotator>& t) {
  t.name("PlaneRotator");
  t.field("speed", &PlaneRotator::speed);
}

void PlaneRotator::update() { transform().rotate({0.0f, speed * engine().time().unscaledDeltaTime, 0.0f}); }

}  // namespace prowl
