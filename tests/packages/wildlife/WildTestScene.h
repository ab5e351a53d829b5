// A meadow with a stand-in player for the wildlife tests: flat ground with a navigation mesh, a
// player whose health records every bite, and one agent placed and tuned per test.
#pragma once

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "packages/wildlife/PlayerHealthTarget.h"
#include "packages/wildlife/WildAgent.h"
#include "packages/wildlife/WildlifePackage.h"
#include "packages/wildlife/WildlifeSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

class FakePlayer : public Behaviour, public PlayerHealthTarget {
 public:
  static void describe(TypeBuilder<FakePlayer>& t) {
    t.name("FakePlayer");
    t.field("dead", &FakePlayer::dead);
  }

  bool dead = false;
  std::vector<std::pair<float, int>> bites;  // scaled time, amount

  void DamagePlayer(int amount) override { bites.emplace_back(engine().time().time, amount); }
  bool playerIsDead() const override { return dead; }

 protected:
  void onEnable() override { WildlifeSystem::of(engine())->registerPlayer(*this, transform()); }
  void onDisable() override { WildlifeSystem::of(engine())->unregisterPlayer(*this); }
};

// Ground 160 m square, top at y = 0, centred on the origin.
inline nlohmann::json meadow(const nlohmann::json& agentObject, glm::vec3 playerAt,
                             const nlohmann::json& extras = nlohmann::json::array()) {
  using nlohmann::json;
  json objects = json::array();
  objects.push_back(json::parse(R"({"name": "Ground", "layer": 8,
      "components": [{"type": "BoxCollider", "size": [160, 1, 160], "center": [0, -0.5, 0]}]})"));
  objects.push_back({{"name", "Player"},
                     {"position", {playerAt.x, playerAt.y, playerAt.z}},
                     {"components", json::array({{{"type", "FakePlayer"}}})}});
  objects.push_back(agentObject);
  for (const auto& o : extras) objects.push_back(o);
  return {{"objects", objects}};
}

// An animal at `at` facing `yaw` degrees, its WildAgent tuned by `fields`.
inline nlohmann::json animal(const std::string& name, glm::vec3 at, float yaw, const nlohmann::json& fields) {
  using nlohmann::json;
  json agent = {{"type", "WildAgent"}, {"wanderPause", 100}};
  for (auto& [k, v] : fields.items()) agent[k] = v;
  return {{"name", name},
          {"position", {at.x, at.y, at.z}},
          {"rotation", {0, yaw, 0}},
          {"components", json::array({{{"type", "NavMeshAgent"}}, agent})}};
}

class WildFixture : public ::testing::Test {
 protected:
  WildFixture() : engine(testConfig()) {
    installEngineModules(engine);
    installWildlife(engine);
    engine.types().add<FakePlayer>();
  }

  void load(const nlohmann::json& agentObject, glm::vec3 playerAt,
            const nlohmann::json& extras = nlohmann::json::array()) {
    engine.scenes().loadInline(meadow(agentObject, playerAt, extras), "Meadow");
    player = engine.world().find("/Player")->getComponent<FakePlayer>();
    agent = engine.world().find("/" + agentObject["name"].get<std::string>())->getComponent<WildAgent>();
  }

  glm::vec3 agentAt() const { return agent->transform().position(); }
  glm::vec3 playerAt() const { return player->transform().position(); }
  float gap() const {
    glm::vec3 d = agentAt() - playerAt();
    d.y = 0;
    return glm::length(d);
  }
  // Steps `seconds`, moving the player by `velocity` (m/s) before each frame.
  void run(float seconds, glm::vec3 velocity = glm::vec3(0)) {
    const int frames = int(seconds * 60 + 0.5f);
    for (int i = 0; i < frames; ++i) {
      player->transform().setPosition(playerAt() + velocity / 60.0f);
      engine.frame();
    }
  }
  // Steps until `pred` holds or `seconds` pass; true if it held.
  template <class P>
  bool runUntil(float seconds, P pred, glm::vec3 velocity = glm::vec3(0)) {
    for (int i = 0; i < int(seconds * 60); ++i) {
      if (pred()) return true;
      run(1.0f / 60, velocity);
    }
    return pred();
  }

  Engine engine;
  FakePlayer* player = nullptr;
  WildAgent* agent = nullptr;
};

}  // namespace prowl::test
