// The roster's stat values of one animal.
#include "game/player/lionSpac.h"

#include "engine/scene/TypeBuilder.h"

namespace prowl {

void lionSpac::describe(TypeBuilder<lionSpac>& t) {
  t.name("lionSpac");
  t.field("Speed", &lionSpac::Speed);
  t.field("Damage", &lionSpac::Damage);
}

}  // namespace prowl
