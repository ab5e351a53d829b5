// Cost of a headless frame of the AnimalYard scene: thirty of the game's navigation-mesh animals
// (herds of deer, boar and buffalo, two aggressive ones, three fleeing-only ones) with their health
// bars. With the player off in a corner they only wander and pause; with it sprinting circles through
// the herds they keep breaking into flight. The player's simpler health takes bites without dying.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "game/ai/AttackingEnemy.h"
#include "game/ai/NavmeshMovement.h"
#include "game/play/PlayerTrigger.h"

namespace prowl {
namespace {

struct AnimalYard {
  Engine engine;
  Transform* player = nullptr;
  float angle = 0;

  static EngineConfig headless() {
    EngineConfig config;
    config.headless = true;
    return config;
  }

  // Builds the yard ready to run; whatever else a benchmark wants in it (a companion following the
  // player) goes here, before the first frame.
  AnimalYard() : engine(headless()) {
    installEngineModules(engine);
    installGame(engine);
    engine.scenes().loadNow("AnimalYard");
    GameObject& p = *engine.world().find("/Player");
    p.getComponent<PlayerTrigger>()->damage = 0;
    player = &p.transform();
    engine.frame();
  }

  // Off in a corner of the meadow, where it settles on the ground and no animal notices it.
  void sendPlayerAway() { player->setPosition({-44, 4, -44}); }

  void frame(bool hunting) {
    if (hunting) {
      // Sprinting at 8 m/s round a 22 m circle that crosses all three herds.
      angle += 8.0f / 22.0f / 60.0f;
      player->setPosition({22 * std::cos(angle), 1, 10 + 22 * std::sin(angle)});
    }
    engine.frame();
  }

  int running() {
    int n = 0;
    for (std::size_t i = 0; i < animals().childCount(); ++i) {
      const Component* c = animals().child(i)->gameObject().getComponent<NavmeshMovement>();
      if (!c) c = animals().child(i)->gameObject().getComponent<AttackingEnemy>();
      n += c->type().findField("running")->get(*c).get<bool>();
    }
    return n;
  }
  Transform& animals() { return engine.world().find("/Animals")->transform(); }
};

// Arg 0: the player stays away (wandering); 1: it hunts through the herds (fleeing).
void BM_AnimalYardFrame(benchmark::State& state) {
  const bool hunting = state.range(0) != 0;
  AnimalYard yard;
  if (!hunting) yard.sendPlayerAway();
  for (int i = 0; i < 1800; ++i) yard.frame(hunting);  // half a minute: all have paused, walked and fled
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) yard.frame(hunting);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["animals"] = static_cast<double>(yard.animals().childCount());
  state.counters["fleeing"] = yard.running();
}
BENCHMARK(BM_AnimalYardFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
