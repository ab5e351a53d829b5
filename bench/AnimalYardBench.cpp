// Cost of a headless frame of the AnimalYard scene: thirty of the game's navigation-mesh animals
// (herds of deer, boar and buffalo, two aggressive ones, three fleeing-only ones) with their health
// bars. With the player off in a corner they only wander and pause; with it sprinting circles through
// the herds they keep breaking into flight. The player's simpler health takes bites without dying.
// With the companion, the white tiger follows the player's invisible leader as in the hunt, steered
// by the same held stick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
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

  // Builds the yard ready to run, with or without the companion following the player.
  explicit AnimalYard(bool companion) : engine(headless()) {
    installEngineModules(engine);
    installGame(engine);
    if (companion)
      engine.scenes().loadInline(withCompanion(), "AnimalYard");
    else
      engine.scenes().loadNow("AnimalYard");
    GameObject& p = *engine.world().find("/Player");
    p.getComponent<PlayerTrigger>()->damage = 0;
    player = &p.transform();
    if (companion) {
      // The leader publishes the held stick and sprint for the companion to copy.
      engine.require<InputSystem>().input().injectAxis("Vertical", 1);
      engine.require<InputSystem>().input().injectAxis("Horizontal", 0.3f);
    }
    engine.frame();
  }

  // The yard with the hunt's companion: an invisible leader on the player and the white tiger of the
  // companion's own yard following it.
  nlohmann::json withCompanion() {
    nlohmann::json yard = read("AnimalYard"), companionYard = read("CompanionYard");
    for (auto& o : companionYard["objects"])
      if (o["name"] == "Companion") {
        for (auto& c : o["components"])
          if (c["type"] == "ThirdPersonControllerAI") c["mainPlayer"] = "#/Player/Leader:ThirdPersonController";
        yard["objects"].push_back(o);
      }
    for (auto& o : yard["objects"])
      if (o["name"] == "Player")
        o["children"].push_back(
            {{"name", "Leader"},
             {"components", {{{"type", "ThirdPersonController"}, {"MoveSpeed", 2.4}, {"SprintSpeed", 9}}}}});
    return yard;
  }
  nlohmann::json read(const char* scene) {
    std::ifstream in(engine.assetPath("scenes") / (std::string(scene) + ".json"));
    return nlohmann::json::parse(in);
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

// First argument 0: the player stays away (wandering); 1: it hunts through the herds (fleeing).
// Second: 1 with the companion following.
void BM_AnimalYardFrame(benchmark::State& state) {
  const bool hunting = state.range(0) != 0;
  AnimalYard yard(state.range(1) != 0);
  if (!hunting) yard.sendPlayerAway();
  for (int i = 0; i < 1800; ++i) yard.frame(hunting);  // half a minute: all have paused, walked and fled
  bench::ageLog(yard.engine.log());
  const uint64_t before = bench::allocationCount();
  // PROWL_TRACE_ALLOCS=1 prints the call stack of every allocation of the measured frames.
  bench::traceAllocations(std::getenv("PROWL_TRACE_ALLOCS") != nullptr);
  for (auto _ : state) yard.frame(hunting);
  bench::traceAllocations(false);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["animals"] = static_cast<double>(yard.animals().childCount());
  state.counters["fleeing"] = yard.running();
}
BENCHMARK(BM_AnimalYardFrame)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
