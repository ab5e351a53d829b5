// Cost of a headless frame with 20 hunted animals (deer, boar and buffalo prefabs) on a hilly
// terrain, shown on a minimap: with the player far off they only wander; with it sprinting circles through the herd
// they notice it, flee, fight and charge. The argument 0 is the same scene without the animals, so
// the difference is what the herd costs.
#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "packages/minimap/MinimapPackage.h"
#include "packages/wildlife/FloatingCombatText.h"
#include "packages/wildlife/PlayerHealthTarget.h"
#include "packages/wildlife/WildAgent.h"
#include "packages/wildlife/WildlifePackage.h"
#include "packages/wildlife/WildlifeSystem.h"

namespace prowl {
namespace {

constexpr int kHerd = 20;
constexpr float kCentre = 100;

// A player that soaks up bites.
class BenchPlayer : public Behaviour, public PlayerHealthTarget {
 public:
  static void describe(TypeBuilder<BenchPlayer>& t) { t.name("BenchPlayer"); }
  int bites = 0;
  void DamagePlayer(int) override { ++bites; }
  bool playerIsDead() const override { return false; }

 protected:
  void onEnable() override { WildlifeSystem::of(engine())->registerPlayer(*this, transform()); }
  void onDisable() override { WildlifeSystem::of(engine())->unregisterPlayer(*this); }
};

nlohmann::json herdScene(bool withHerd) {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back(json::parse(R"({"name": "Terrain", "layer": 8, "components": [{"type": "TerrainCollider",
      "size": [200, 10, 200], "resolution": 201, "hills": {"amplitude": 0.6, "frequency": 0.02, "seed": 11}}]})"));
  objects.push_back({{"name", "Player"},
                     {"position", {kCentre, 5, kCentre - 60}},
                     {"components", json::array({{{"type", "BenchPlayer"}}})}});
  objects.push_back(json::parse(R"({"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}],
      "children": [{"name": "Minimap", "components": [{"type": "RectTransform", "sizeDelta": [360, 360]},
                                                      {"type": "Minimap", "target": "#/Player", "range": 80}]}]})"));
  const char* kinds[] = {"Deer", "Deer", "Boar", "Buffalo"};
  for (int i = 0; withHerd && i < kHerd; ++i) {
    const float a = float(i) * 2.4f, r = 6.0f + 1.5f * float(i);
    objects.push_back({{"prefab", kinds[i % 4]},
                       {"name", "Animal" + std::to_string(i)},
                       {"position", {kCentre + r * std::cos(a), 5, kCentre + r * std::sin(a)}}});
  }
  return {{"objects", objects}};
}

// Arg 0/1: herd absent/present; arg 1 of the pair: the player stays away (0) or hunts (1).
void BM_WildlifeFrame(benchmark::State& state) {
  const bool herd = state.range(0) != 0, hunting = state.range(1) != 0;
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installEngineModules(engine);
  installWildlife(engine);
  installMinimap(engine);
  engine.types().add<BenchPlayer>();
  engine.scenes().loadInline(herdScene(herd), "Herd");
  Transform& player = engine.world().find("/Player")->transform();
  float angle = 0;
  const auto step = [&] {
    if (hunting) {
      // Sprinting at 7 m/s round a 25 m circle through the herd.
      angle += 7.0f / 25.0f / 60.0f;
      player.setPosition({kCentre + 25 * std::cos(angle), 5, kCentre + 25 * std::sin(angle)});
    }
    engine.frame();
  };
  for (int i = 0; i < 1800; ++i) step();  // half a minute: everyone has wandered, fled or charged
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  int wandering = 0, running = 0, fighting = 0;
  for (WildAgent* a : WildlifeSystem::of(engine)->agents()) {
    wandering += a->state() == WildState::Wander || a->state() == WildState::Alert;
    running += a->state() == WildState::Flee;
    fighting += a->state() == WildState::Chase || a->state() == WildState::Attack;
  }
  state.counters["wandering"] = wandering;
  state.counters["fleeing"] = running;
  state.counters["fighting"] = fighting;
}
BENCHMARK(BM_WildlifeFrame)->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);

// The damage numbers of a running fight: one every 0.2 s, each drawn until it fades.
void BM_CombatTextFrame(benchmark::State& state) {
  EngineConfig config;
  config.headless = true;
  Engine engine(config);
  installEngineModules(engine);
  installWildlife(engine);
  engine.scenes().loadInline(nlohmann::json::parse(R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
      {"name": "Numbers", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1]},
                                         {"type": "FloatingCombatText"}]}]}]})"),
                             "Fight");
  FloatingCombatText& text = *FloatingCombatText::instance;
  int frame = 0;
  const auto step = [&] {
    if (++frame % 12 == 0) text.show(5 + frame % 7, {float(frame % 5) - 2, 1, 0}, frame % 36 == 0, false, false);
    engine.frame();
  };
  for (int i = 0; i < 600; ++i) step();
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) step();
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::allocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["live"] = static_cast<double>(text.numbers().size());
}
BENCHMARK(BM_CombatTextFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace prowl
