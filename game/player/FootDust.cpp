// Dust from a foot leaving the ground.
#include "game/player/FootDust.h"

#include "engine/core/GameObject.h"
#include "engine/core/LayerMask.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Plays a particle system whenever a ground-layer collider leaves this object's trigger; the
// system is chosen once, at start.
void FootDust::describe(TypeBuilder<FootDust>& t) {
  t.name("FootDust");
  t.state("dustparticle", &FootDust::dustparticle);
}

void FootDust::onStart() {
  // The object's own system wins over a child's; with neither, the reference stays empty and
  // nothing plays.
  ParticleSystem* own = getComponent<ParticleSystem>();
  dustparticle = own ? own : gameObject().getComponentInChildren<ParticleSystem>();
}

void FootDust::onTriggerExit(Collider& other) {
  if (other.gameObject().layer() != layers::kGround) return;
  if (ParticleSystem* dust = dustparticle.get()) dust->play(true);
}

}  // namespace prowl
