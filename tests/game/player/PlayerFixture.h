// A small yard for the player animal: flat ground, the animal with its mover, state machine,
// camera target and camera, the stamina widgets, the running sound and the sound hub.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterController.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/player/CheetahController.h"
#include "packages/vcam/VirtualCamera.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {

// The controller's fields as the scene gives them; tests override single values.
inline nlohmann::json playerControllerFields() {
  return nlohmann::json::parse(R"({"type":"CheetahController","GroundLayers":["Default"],
      "CameraTarget":"#/Player/CameraRoot","vcam":"#/PlayerFollowCamera:VirtualCamera",
      "EnergyBar":"#/Canvas/EnergyBar:Slider","energytext":"#/Canvas/EnergyText:Text",
      "specialbtn":"#/Canvas/SpecialButton:Image","Runningsound":"#/RunningSound",
      "IncreaseFOV":10,"FOVtime":1,"curve":[[0,0],[1,1]]})");
}

// groundPitch tilts the ground about x (degrees), making a slope that rises toward -z.
inline std::string playerYard(const nlohmann::json& controller, glm::vec3 playerAt, float groundPitch) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects":[
    {"name":"Main Camera","tag":"MainCamera","position":[0,2,-4],
     "components":[{"type":"Camera"},{"type":"CameraBrain","blendTime":0}]},
    {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[120,1,120]}]},
    {"name":"Player","tag":"Player","layer":"Player","position":[0,0,0],"components":[
      {"type":"CharacterController","radius":0.28,"height":1.0,"center":[0,0.55,0],"skinWidth":0.02},
      {"type":"Animator","controller":"bigcat"}],
     "children":[{"name":"CameraRoot","position":[0,1,0]}]},
    {"name":"PlayerFollowCamera","components":[{"type":"VirtualCamera","fieldOfView":40,
      "follow":"#/Player/CameraRoot","followOffset":[0,0.5,-4]}]},
    {"name":"RunningSound","active":false,"components":[{"type":"AudioSource","clip":"running_loop","loop":true}]},
    {"name":"Audio","components":[{"type":"AudioScript","ComboattackSound":"combo_attack",
      "jumpupsound":"jump_up","jumplandsound":"jump_land","eatingSound":"eating"}]},
    {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
      {"name":"EnergyBar","components":[{"type":"RectTransform"},{"type":"Slider","minValue":0,"maxValue":100,"value":100}]},
      {"name":"EnergyText","components":[{"type":"RectTransform"},{"type":"Text","text":"100"}]},
      {"name":"SpecialButton","components":[{"type":"RectTransform"},{"type":"Image","fillAmount":1}]}]}]})");
  for (auto& o : doc["objects"]) {
    if (o["name"] == "Player") {
      o["components"].push_back(controller);
      o["position"] = {playerAt.x, playerAt.y, playerAt.z};
    }
    if (o["name"] == "Ground") o["rotation"] = {groundPitch, 0, 0};
  }
  return doc.dump();
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }

  // Loads the yard with the controller's fields patched by `overrides`, then runs the first frame.
  void load(const nlohmann::json& overrides = nlohmann::json::object(), glm::vec3 playerAt = {0, 0, 0},
            float groundPitch = 0) {
    nlohmann::json fields = playerControllerFields();
    fields.update(overrides);
    loadScene(engine, playerYard(fields, playerAt, groundPitch));
    player = engine.world().find("/Player")->getComponent<CheetahController>();
    animator = engine.world().find("/Player")->getComponent<Animator>();
    ASSERT_NE(player, nullptr);
    engine.frame();
  }

  Input& input() { return engine.require<InputSystem>().input(); }
  AudioRecorder& recorder() { return engine.require<AudioSystem>().recorder(); }
  Slider& bar() { return *engine.world().find("/Canvas/EnergyBar")->getComponent<Slider>(); }
  Text& energyText() { return *engine.world().find("/Canvas/EnergyText")->getComponent<Text>(); }
  Image& specialButton() { return *engine.world().find("/Canvas/SpecialButton")->getComponent<Image>(); }
  GameObject& runningSound() { return *engine.world().find("/RunningSound"); }
  VirtualCamera& vcam() { return *engine.world().find("/PlayerFollowCamera")->getComponent<VirtualCamera>(); }
  Transform& body() { return player->transform(); }
  Transform& cameraRoot() { return engine.world().find("/Player/CameraRoot")->transform(); }

  // A private value of the controller, read through its description as automation reads it.
  nlohmann::json state(const char* field) {
    const FieldInfo* f = player->type().findField(field);
    EXPECT_NE(f, nullptr) << field;
    return f ? f->get(*player) : nlohmann::json();
  }
  float number(const char* field) { return state(field).get<float>(); }
  bool flag(const char* field) { return state(field).get<bool>(); }

  void tap(const char* key) { ASSERT_FALSE(input().injectKey(key, "tap")); }
  void hold(const char* key, bool down) { ASSERT_FALSE(input().injectKey(key, down ? "down" : "up")); }
  void axis(const char* name, float value) { ASSERT_FALSE(input().injectAxis(name, value)); }
  // Frames until the animal stands on the ground and the first jump cool-down is over.
  void settle() { engine.run(0.6f); }

  Engine engine;
  CheetahController* player = nullptr;
  Animator* animator = nullptr;
};

}  // namespace prowl::test
