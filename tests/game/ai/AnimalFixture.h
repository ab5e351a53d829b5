// A flat meadow with a navigation mesh, a stand-in player (tagged "Player", with the simpler player
// health) and one of the game's navigation-mesh animals, stepped at 60 frames per second.
#pragma once

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Slider.h"
#include "game/GameSetup.h"
#include "game/play/PlayerTrigger.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

// The animal's object: agent, kinematic body, living capsule, body box, the trigger volume, the
// state machine and a health bar child. `behaviour` is its NavmeshMovement or AttackingEnemy.
// `volume` is the trigger volume's radius; an aggressive animal's must stay under its attack reach.
inline nlohmann::json navAnimal(const nlohmann::json& behaviour, glm::vec3 at, float stopping = 0.5f,
                                const std::string& controller = "navfighter", float volume = 8) {
  nlohmann::json o = nlohmann::json::parse(R"({"name":"Animal","tag":"Enemy","layer":"Enemy","components":[
      {"type":"NavMeshAgent","speed":1.5,"acceleration":8,"angularSpeed":360},
      {"type":"Rigidbody","isKinematic":true,"useGravity":false},
      {"type":"CapsuleCollider","radius":0.4,"height":1.6,"center":[0,0.8,0]},
      {"type":"BoxCollider","size":[0.7,1.3,1.7],"center":[0,1,0]},
      {"type":"SphereCollider","isTrigger":true,"radius":8,"center":[0,0.5,0]},
      {"type":"Animator"}],
    "children":[{"name":"Bar","position":[0,2,0],"components":[
      {"type":"Slider","minValue":0,"maxValue":1,"value":1,"interactable":false},
      {"type":"Image"},
      {"type":"HealthBarScript","slider":"#/Animal/Bar:Slider","filler":"#/Animal/Bar:Image",
       "colorGradient":{"keys":[{"time":0,"color":[1,0,0,1]},{"time":1,"color":[0,1,0,1]}]}}]}]})");
  o["position"] = {at.x, at.y, at.z};
  o["components"][0]["stoppingDistance"] = stopping;
  o["components"][4]["radius"] = volume;
  o["components"][5]["controller"] = controller;
  o["components"].push_back(behaviour);
  return o;
}

inline nlohmann::json meadowWith(const nlohmann::json& animal, glm::vec3 playerAt, bool withPlayerHealth = true) {
  nlohmann::json player = nlohmann::json::parse(R"({"name":"Player","tag":"Player","layer":"Player","components":[
      {"type":"Rigidbody","isKinematic":true,"useGravity":false},
      {"type":"SphereCollider","radius":0.3,"center":[0,0.5,0]}]})");
  player["position"] = {playerAt.x, playerAt.y, playerAt.z};
  if (withPlayerHealth) player["components"].push_back({{"type", "PlayerTrigger"}, {"maxhealth", 100}, {"damage", 10}});
  nlohmann::json ground = nlohmann::json::parse(R"({"name":"Ground","layer":"Ground",
      "components":[{"type":"BoxCollider","size":[120,1,120],"center":[0,-0.5,0]}]})");
  return {{"objects", {ground, player, animal}}};
}

class AnimalTest : public ::testing::Test {
 protected:
  AnimalTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }

  void load(const nlohmann::json& animal, glm::vec3 playerAt, bool withPlayerHealth = true) {
    loadScene(engine, meadowWith(animal, playerAt, withPlayerHealth).dump());
    engine.frame();
  }

  GameObject& object(const std::string& path) {
    GameObject* o = engine.world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  GameObject& animal() { return object("/Animal"); }
  NavMeshAgent& agent() { return *animal().getComponent<NavMeshAgent>(); }
  Animator& animator() { return *animal().getComponent<Animator>(); }

  // A described field of the animal's behaviour, private ones included.
  template <class V, class B>
  V field(B& behaviour, const char* name) {
    return behaviour.type().findField(name)->get(behaviour).template get<V>();
  }

  void seconds(float s) { engine.frames(static_cast<int>(s * 60.0f + 0.5f)); }
  // Moving the player teleports it; the trigger volume sees it at the next physics step.
  void placePlayer(glm::vec3 at) {
    object("/Player").transform().setPosition(at);
    engine.frames(2);
  }
  glm::vec3 animalAt() { return animal().transform().position(); }

  Engine engine;
};

}  // namespace prowl::test
