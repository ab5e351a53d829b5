// A flat yard with a navigation mesh, a leader that only publishes the player's input (its position
// is set by the test), the companion with its controller, agent, trigger volume, fight and health,
// and, when asked, animals of the game's own kind standing still beside it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "game/ai/CoplayerAttack.h"
#include "game/ai/NavmeshMovement.h"
#include "game/ai/ThirdPersonControllerAI.h"
#include "game/player/ThirdPersonController.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

// An animal that stands where it is put: its agent has no speed and it never flees.
inline nlohmann::json standingAnimal(const std::string& name, glm::vec3 at, int health,
                                     bool withNavmeshMovement = true) {
  // The agent's speed is 0 and the body is kinematic, so neither navigation nor gravity shifts the
  // animal during a fight. The box collider is authored disabled, which leaves the capsule as the
  // solid shape of the living animal.
  nlohmann::json o = nlohmann::json::parse(R"({"tag":"Enemy","layer":"Enemy","components":[
      {"type":"NavMeshAgent","speed":0,"acceleration":8,"stoppingDistance":0.6,"radius":0.45,"height":1.6},
      {"type":"Rigidbody","isKinematic":true,"useGravity":false},
      {"type":"CapsuleCollider","radius":0.4,"height":1.6,"center":[0,0.9,0]},
      {"type":"BoxCollider","size":[0.7,1.3,1.7],"center":[0,1.0,0],"enabled":false},
      {"type":"SphereCollider","isTrigger":true,"radius":9,"center":[0,0.8,0]},
      {"type":"Animator","controller":"navgrazer"}]})");
  o["name"] = name;
  o["position"] = {at.x, at.y, at.z};
  // Without this component the object still carries the Enemy tag, layer and colliders, which is
  // how a test gets an enemy that is not one of the game's own animals. A runningSpeed of 0
  // matters because flight adds it to the agent's speed: 0 + 0 keeps the animal in place. Its
  // damage of 10 is what a swipe costs it, so 35 health is 5 after three.
  if (withNavmeshMovement)
    o["components"].push_back({{"type", "NavmeshMovement"},
                               {"enemytype", "Runnig"},
                               {"runningSpeed", 0},
                               {"maxhealth", health},
                               {"damage", 10},
                               {"radius", 0.5}});
  return o;
}

// A derived test calls load() before it touches any of the cached pointers or the helpers that use
// them. They point into the loaded scene and stay null until then.
class CompanionTest : public ::testing::Test {
 protected:
  CompanionTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }

  // The companion stands at `companionAt`, the leader at `leaderAt`.
  void load(glm::vec3 companionAt, glm::vec3 leaderAt, glm::vec3 offset = {0, 0, 0},
            const nlohmann::json& animals = nlohmann::json::array()) {
    // The companion starts with its controller on and its agent disabled, the state that
    // following() describes. The order of its components matters, because the offset is patched in
    // by index further down.
    nlohmann::json doc = nlohmann::json::parse(R"({"objects":[
      {"name":"Main Camera","tag":"MainCamera","position":[0,2,-8],"components":[{"type":"Camera"}]},
      {"name":"Ground","layer":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[80,1,80]}]},
      {"name":"NavMesh","components":[{"type":"NavMeshSettings","walkableLayers":["Ground"],"agentRadius":0.5,
        "agentHeight":1.6,"agentMaxClimb":0.5,"agentMaxSlope":38,"cellSize":0.3,"cellHeight":0.2}]},
      {"name":"Leader","components":[{"type":"ThirdPersonController","MoveSpeed":2.5,"SprintSpeed":7}]},
      {"name":"Companion","components":[
        {"type":"CharacterController","radius":0.35,"height":1.2,"center":[0,0.62,0],"skinWidth":0.02},
        {"type":"Animator","controller":"companion"},
        {"type":"ThirdPersonControllerAI","mainPlayer":"#/Leader:ThirdPersonController","GroundLayers":["Ground"],
         "GroundedRadius":0.4},
        {"type":"NavMeshAgent","enabled":false,"speed":3,"radius":0.4,"height":1.2},
        {"type":"SphereCollider","isTrigger":true,"radius":4,"center":[0,0.6,0]},
        {"type":"CoplayerAttack"},
        {"type":"PlayerTriggerAI","maxhealth":100}]}]})");
    // Positions are filled in by object name, so renaming the leader or the companion in the text
    // above would leave it without one.
    for (auto& o : doc["objects"]) {
      if (o["name"] == "Leader") o["position"] = {leaderAt.x, leaderAt.y, leaderAt.z};
      if (o["name"] == "Companion") {
        o["position"] = {companionAt.x, companionAt.y, companionAt.z};
        // Index 2 is ThirdPersonControllerAI in the list above; a component inserted before it
        // would receive the offset instead.
        o["components"][2]["offset"] = {offset.x, offset.y, offset.z};
      }
    }
    // Animals join the top level of the scene, so animal("Boar") can find its object as "/Boar".
    for (const auto& a : animals) doc["objects"].push_back(a);
    loadScene(engine, doc.dump());
    GameObject& c = *engine.world().find("/Companion");
    companion = c.getComponent<ThirdPersonControllerAI>();
    attack = c.getComponent<CoplayerAttack>();
    controller = c.getComponent<CharacterController>();
    agent = c.getComponent<NavMeshAgent>();
    animator = c.getComponent<Animator>();
    leader = engine.world().find("/Leader")->getComponent<ThirdPersonController>();
    // A fatal assertion only returns from load() itself; the test body that called it still goes
    // on.
    ASSERT_NE(companion, nullptr);
    // One frame has already run when the test body takes over, so a log mark taken after load()
    // leaves out whatever that frame wrote.
    engine.frame();
  }

  // Reads a field by name through the component's type information, which lets tests see state
  // such as _verticalVelocity. A misspelt name records a failure and yields a null value, and
  // converting that to a number then throws.
  static nlohmann::json stateOf(const Component& c, const char* field) {
    const FieldInfo* f = c.type().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? f->get(c) : nlohmann::json();
  }
  float number(const char* field) { return stateOf(*companion, field).get<float>(); }
  NavmeshMovement* animal(const char* name) {
    return engine.world().find(std::string("/") + name)->getComponent<NavmeshMovement>();
  }
  // Exactly one of the two movers has to be on. With both on or both off, engaged() and
  // following() are both false, so a half-finished hand-over fails either check.
  bool engaged() { return !controller->enabled() && agent->enabled(); }
  bool following() { return controller->enabled() && !agent->enabled(); }

  Input& input() { return engine.require<InputSystem>().input(); }
  void tap(const char* key) { ASSERT_FALSE(input().injectKey(key, "tap")); }
  // A held key needs a second call with false to let it go, whereas tap() needs no release.
  void hold(const char* key, bool down) { ASSERT_FALSE(input().injectKey(key, down ? "down" : "up")); }
  void axis(const char* name, float value) { ASSERT_FALSE(input().injectAxis(name, value)); }
  glm::vec3 position() { return companion->transform().position(); }
  // Moves the companion straight up once it is loaded (it lands when it appears).
  void lift(float height) {
    // The controller is off while the position is written and ends up on whatever it was before,
    // so this belongs to a companion that is following, not one carried by its agent.
    controller->setEnabled(false);
    companion->transform().setPosition(position() + glm::vec3(0, height, 0));
    controller->setEnabled(true);
  }

  Engine engine;
  ThirdPersonControllerAI* companion = nullptr;
  CoplayerAttack* attack = nullptr;
  CharacterController* controller = nullptr;
  NavMeshAgent* agent = nullptr;
  Animator* animator = nullptr;
  ThirdPersonController* leader = nullptr;
};

}  // namespace prowl::test
