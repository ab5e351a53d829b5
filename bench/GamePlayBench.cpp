// Cost of one headless frame of the "GamePlay" scene in play, mission level 20 (six of the AI
// package's animals) and free mode (twenty), every one of them chasing, biting or fleeing a
// sprinting player, with the companion following it and fighting the herds it meets. The game's own
// herds (deer, boar, buffalo and the fighters) wander the ground in every mode. The player cannot
// die, so the state stays steady.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "game/ai/NavAnimal.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/play/PlayerHealth.h"
#include "packages/wildlife/WildAgent.h"
#include "packages/wildlife/WildlifeSystem.h"

namespace prowl {
namespace {

struct Hunt {
  Engine engine;
  std::vector<NavAnimal*> herds;  // the game's own animals

  static EngineConfig headless() {
    EngineConfig config;
    config.headless = true;
    return config;
  }

  Hunt(int modeno, int level) : engine(headless()) {
    installEngineModules(engine);
    installGame(engine);
    ModeSelectionScript::modeno = modeno;
    engine.require<StoreSystem>().store().setInt("level", level);
    engine.require<StoreSystem>().store().setFloat("Sound", 1);
    engine.scenes().loadNow("GamePlay");
    engine.world().find("/Player")->getComponent<PlayerHealth>()->MaxtHealth = 1 << 30;
    engine.frame();
    engine.run(1.2f);
    GameManager::instance->ObjectiveOkButton();
    herds = engine.world().findObjectsOfType<NavAnimal>();
    Input& input = engine.require<InputSystem>().input();
    input.injectAxis("Vertical", 1);
    input.injectAxis("Horizontal", 0.2f);
    input.injectAxis("Mouse X", 25);  // the animal runs in wide circles among the animals
    input.injectKey(Key::LeftShift, KeyAction::Down);
  }

  void frame() { engine.frame(); }

  // Every animal of the scene senses the player wherever it is and never forgets it: the worst case,
  // with every agent chasing, biting or fleeing on every frame.
  void engageEveryAnimal() {
    for (WildAgent* a : WildlifeSystem::of(engine)->agents()) {
      a->detectionRadius = a->hearingRadius = a->loseDistance = 1000;
      a->detectionAngle = 360;
      a->hearingSpeed = 0;
    }
  }

  int busyAgents() {
    int n = 0;
    for (const WildAgent* a : WildlifeSystem::of(engine)->agents())
      n += a->state() == WildState::Chase || a->state() == WildState::Flee || a->state() == WildState::Attack;
    return n;
  }
  // Read through the type's description, so only once the measured frames are over.
  int runningHerds() const {
    int n = 0;
    for (const NavAnimal* a : herds) n += a->type().findField("running")->get(*a).get<bool>();
    return n;
  }
};

void run(benchmark::State& state, Hunt& hunt) {
  // Settling: twenty seconds take the cat through a sprint, the tiring and the sprints that follow
  // (the lens changes they start fill the sequence pool), as the steady yard test does.
  for (int i = 0; i < 1200; ++i) hunt.frame();
  bench::ageLog(hunt.engine.log());
  const uint64_t before = bench::allocationCount();
  // PROWL_TRACE_ALLOCS=1 prints the call stack of every allocation of the measured frames.
  const bool trace = std::getenv("PROWL_TRACE_ALLOCS") != nullptr;
  bench::traceAllocations(trace);
  int busy = 0;
  for (auto _ : state) {
    hunt.frame();
    busy += hunt.busyAgents();
  }
  bench::traceAllocations(false);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["agents"] = static_cast<double>(WildlifeSystem::of(hunt.engine)->agents().size());
  state.counters["busy_agents"] = static_cast<double>(busy) / static_cast<double>(state.iterations());
  state.counters["herd_animals"] = static_cast<double>(hunt.herds.size());
  state.counters["herds_running"] = hunt.runningHerds();
  ModeSelectionScript::modeno = 0;
}

// With the argument 0 the ground's scenery (trees, rocks and bushes outside the levels) is switched
// off, so the difference is what the scenery's models cost.
void BM_MissionFrame(benchmark::State& state) {
  Hunt hunt(2, 20);
  if (state.range(0) == 0) hunt.engine.world().find("/Scenery")->setActive(false);
  hunt.engageEveryAnimal();
  run(state, hunt);
}
BENCHMARK(BM_MissionFrame)->Arg(1)->Arg(0);

void BM_FreeModeFrame(benchmark::State& state) {
  Hunt hunt(1, 1);
  hunt.engageEveryAnimal();
  run(state, hunt);
}
BENCHMARK(BM_FreeModeFrame);

}  // namespace
}  // namespace prowl
