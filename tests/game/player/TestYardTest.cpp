// The test yard scene as a player meets it: it loads with everything bound, the animal walks up the
// steps and the hill, sprints with a wider view and the running sound, jumps, howls, attacks and
// uses its special attack, the camera orbits, and the on-screen controls drive the same inputs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/GameSetup.h"
#include "game/player/CheetahController.h"
#include "game/presentation/AudioScript.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/VirtualCamera.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Drives the game's own scene with injected input and judges the outcome from controller fields,
// animator states, object flags and recorded sounds. The fixture installs the engine modules, then
// the game, then loads the scene and runs 0.6 seconds, so a test body starts with the animal
// standing on the ground. gtest builds a new fixture for each test, so held keys and sound counts
// do not carry over. An injected axis or key stays in force until a later call changes it, which
// makes the order of injections and runs matter.
class TestYardTest : public ::testing::Test {
 protected:
  TestYardTest() : engine(test::testConfig()) {
    installEngineModules(engine);
    installGame(engine);
    engine.scenes().loadNow("TestYard");
    player = engine.world().find("/Player")->getComponent<CheetahController>();
    animator = engine.world().find("/Player")->getComponent<Animator>();
    engine.run(0.6f);
  }
  Input& input() { return engine.require<InputSystem>().input(); }
  // Looks the field up by name in the controller's type data, so the name must be registered there
  // and its value must convert to a float.
  float state(const char* field) { return player->type().findField(field)->get(*player).get<float>(); }
  glm::vec3 position() { return player->transform().position(); }

  Engine engine;
  CheetahController* player = nullptr;
  Animator* animator = nullptr;
};

TEST_F(TestYardTest, EveryPartOfTheYardIsInPlace) {
  for (const char* path : {"/Player", "/Player/PlayerCameraRoot", "/PlayerFollowCamera", "/Main Camera", "/Audio",
                           "/RunningSound", "/Canvas/EnergyBar", "/Canvas/EnergyText", "/Canvas/SpecialButton",
                           "/Canvas/Joystick", "/Canvas/LookPad", "/Canvas/JumpButton", "/Terrain", "/Steps", "/Rocks"})
    EXPECT_NE(engine.world().find(path), nullptr) << path;
  // This has to be fatal, because the next checks dereference the pointer.
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->enabled()) << "every reference is bound";
  EXPECT_TRUE(player->Grounded);
  EXPECT_EQ(AudioScript::instance.get(), engine.world().find("/Audio")->getComponent<AudioScript>());
  Slider& bar = *engine.world().find("/Canvas/EnergyBar")->getComponent<Slider>();
  EXPECT_FLOAT_EQ(bar.minValue(), 0);
  EXPECT_FLOAT_EQ(bar.maxValue(), 100);
  EXPECT_FLOAT_EQ(bar.value(), 100);
  EXPECT_FALSE(engine.world().find("/RunningSound")->activeSelf());
  // Comparing pointers proves that the brain picked this very camera, not merely that some camera
  // is active.
  EXPECT_EQ(engine.world().find("/Main Camera")->getComponent<CameraBrain>()->activeCamera(),
            engine.world().find("/PlayerFollowCamera")->getComponent<VirtualCamera>());
  EXPECT_FALSE(engine.log().contains("has no receiver"));
}

TEST_F(TestYardTest, TheAnimalClimbsTheStepsAndTheHill) {
  input().injectAxis("Vertical", 1);  // north, up the steps onto the landing
  engine.run(8.0f);
  EXPECT_GT(position().z, 13.0f);
  // The tolerance accepts heights from 0.52 to 0.68, so standing beside the landing or hovering
  // over it fails.
  EXPECT_NEAR(position().y, 0.6f, 0.08f);

  // The forward axis would otherwise stay at 1 and turn the walk east into a diagonal.
  input().injectAxis("Vertical", 0);
  input().injectAxis("Horizontal", 1);  // east, off the landing and up the hill
  engine.run(14.0f);
  EXPECT_GT(position().x, 20.0f);
  EXPECT_GT(position().y, 2.0f);
}

TEST_F(TestYardTest, SprintingWidensTheViewAndPlaysTheRunningSound) {
  auto& vcam = *engine.world().find("/PlayerFollowCamera")->getComponent<VirtualCamera>();
  auto& recorder = engine.require<AudioSystem>().recorder();
  input().injectAxis("Vertical", 1);
  input().injectKey(Key::LeftShift, KeyAction::Down);
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(state("_speed"), player->SprintSpeed);
  // The exact comparison means the widening has finished within the second, not that it is still
  // under way.
  EXPECT_FLOAT_EQ(vcam.fieldOfView, 40 + player->IncreaseFOV);
  EXPECT_TRUE(engine.world().find("/RunningSound")->activeSelf());
  // A count of one after a whole second of sprinting shows that the loop was started once and not
  // again on later frames.
  EXPECT_EQ(recorder.count("running_loop"), 1u);
  input().injectKey(Key::LeftShift, KeyAction::Up);
  // The forward axis is still held here, so it is the released shift, not standing still, that
  // narrows the view and silences the running sound.
  engine.run(2.5f);
  EXPECT_FLOAT_EQ(vcam.fieldOfView, 40);
  EXPECT_FALSE(engine.world().find("/RunningSound")->activeSelf());
}

TEST_F(TestYardTest, JumpHowlAttackAndSpecialAttackReachTheStateMachineAndTheHub) {
  auto& recorder = engine.require<AudioSystem>().recorder();
  input().injectButton("Jump", "tap");
  // Fifteen frames are about a quarter of a second, early enough to catch the animal in the air.
  engine.frames(15);
  EXPECT_GT(position().y, 0.3f);
  // By now the jump is over, so one take-off and one landing sound also rule out a second bounce.
  engine.run(1.5f);
  EXPECT_EQ(recorder.count("jump_up"), 1u);
  EXPECT_EQ(recorder.count("jump_land"), 1u);

  input().injectKey(Key::H, KeyAction::Tap);
  engine.run(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Howling");
  EXPECT_EQ(recorder.count("roar"), 1u) << "the howl is heard";
  // Lets the howl play out, so that the attack is not asked for in the middle of it.
  engine.run(2.5f);

  input().injectKey(Key::F, KeyAction::Tap);
  engine.run(0.2f);
  // Either paw may swing, so both state names pass; their spelling, including the lower-case
  // "left", must match the state machine exactly.
  EXPECT_TRUE(animator->currentStateName() == "Attack Paw Right" || animator->currentStateName() == "Attack Paw left")
      << animator->currentStateName();
  EXPECT_EQ(recorder.count("attack"), 1u) << "each swipe is heard";
  engine.run(1.0f);

  input().injectKey(Key::P, KeyAction::Tap);
  engine.run(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Special Attack");
  EXPECT_EQ(recorder.count("combo_attack"), 1u);
  // Recharging, the button keeps its dimmed disc under the emptied fill.
  const Image& disc = *engine.world().find("/Canvas/SpecialButton")->getComponent<Image>();
  const Image& fill = *engine.world().find("/Canvas/SpecialButton/Fill")->getComponent<Image>();
  // Half a second into the recharge the fill has been emptied and has regained less than a fifth.
  EXPECT_LT(fill.fillAmount, 0.2f);
  EXPECT_FLOAT_EQ(disc.fillAmount, 1.0f);
  EXPECT_GT(disc.color.a, 0.1f);
}

// Needs its own engine because the platform is part of the config that the engine is constructed
// with, and the fixture uses the unchanged test config. A single frame with no touch has to be
// enough to show the controls.
TEST(TestYardOnAPhone, ShowsTheOnScreenControlsFromTheStart) {
  auto config = test::testConfig();
  config.platform = "android";
  Engine engine(config);
  installEngineModules(engine);
  installGame(engine);
  engine.scenes().loadNow("TestYard");
  engine.frame();
  for (const char* control : {"/Canvas/JumpButton", "/Canvas/Joystick", "/Canvas/SpecialButton", "/Canvas/LookPad"})
    EXPECT_TRUE(engine.world().find(control)->activeSelf()) << control;
}

TEST_F(TestYardTest, LookInputOrbitsTheCameraAroundTheAnimal) {
  Transform& camera = engine.world().find("/Main Camera")->transform();
  // Offsets are taken relative to the animal, so that the comparison measures the orbit and not
  // any movement of the animal itself.
  const glm::vec3 before = camera.position() - position();
  input().injectAxis("Mouse X", 90);  // degrees per second
  engine.run(1.0f);
  input().injectAxis("Mouse X", 0);
  // The offset is measured after half a second without look input, not while the orbit is still
  // being driven.
  engine.run(0.5f);
  EXPECT_NEAR(state("_cameraTargetYaw"), 90, 2);
  const glm::vec3 after = camera.position() - position();
  // A quarter turn about the animal: from behind it to its left side, at the same distance.
  EXPECT_NEAR(glm::length(glm::vec2(after.x, after.z)), glm::length(glm::vec2(before.x, before.z)), 0.1f);
  // At yaw 90 the view points along +x, so a camera behind the animal's view lies on the -x side.
  EXPECT_LT(after.x, -3.0f);
}

TEST_F(TestYardTest, TheOnScreenSprintAndJumpButtonsHoldTheirInputs) {
  // Reference points are measured from the bottom of a 1080-high screen and touches from the top,
  // so y is flipped: {960, 900} becomes {960, 180}.
  auto px = [](glm::vec2 ref) { return glm::vec2(ref.x, 1080 - ref.y); };
  // On the desktop the on-screen controls wait for the first touch.
  EXPECT_FALSE(engine.world().find("/Canvas/JumpButton")->activeSelf());
  // Finger 9 taps and lifts without a frame in between, and that alone must bring the controls up.
  input().touchEvent(9, TouchAction::Down, px({960, 900}));
  input().touchEvent(9, TouchAction::Up, px({960, 900}));
  engine.frames(2);
  for (const char* control : {"/Canvas/JumpButton", "/Canvas/Joystick", "/Canvas/SpecialButton", "/Canvas/LookPad"})
    EXPECT_TRUE(engine.world().find(control)->activeSelf()) << control;

  input().injectAxis("Vertical", 1);
  // The point is {1360, 120} in reference units, or {1360, 960} as a touch. The finger stays down
  // over the following frames, because the sprint lasts as long as the hold.
  input().touchEvent(1, TouchAction::Down, px({1920 - 560, 120}));  // the sprint button
  engine.frames(3);
  EXPECT_TRUE(engine.world().find("/RunningSound")->activeSelf());
  input().touchEvent(1, TouchAction::Up, px({1920 - 560, 120}));
  engine.frames(2);
  EXPECT_FALSE(engine.world().find("/RunningSound")->activeSelf());

  // A different finger id keeps this press separate from the sprint touch that has just ended.
  input().touchEvent(2, TouchAction::Down, px({1920 - 180, 160}));  // the jump button
  engine.frame();
  input().touchEvent(2, TouchAction::Up, px({1920 - 180, 160}));
  engine.frames(10);
  EXPECT_GT(position().y, 0.4f);
}

}  // namespace
}  // namespace prowl
