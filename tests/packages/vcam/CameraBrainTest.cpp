// Virtual cameras and the brain: the choice by priority and activation, blends, follow and look-at
// placement, noise, and the input-axis provider.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/Camera.h"
#include "engine/fx/FxModule.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "packages/vcam/CameraBrain.h"
#include "packages/vcam/CameraNoise.h"
#include "packages/vcam/VcamPackage.h"
#include "packages/vcam/VcamSystem.h"
#include "packages/vcam/VirtualCamera.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// The tests drive an engine by whole frames: load a JSON scene, change objects or settings, step,
// then read what reached the main camera's transform and field of view. BrainScene shares the
// scene below among the selection and blend tests, while the placement, noise and axis tests load
// their own. The brain picks and places its camera during a frame, so a step comes between a
// change and its check. Expected values count 60 frames to a second, so the half-second blend
// takes 30.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "position": [0, 50, 0],
   "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Wide", "position": [0, 0, 0], "components": [{"type": "VirtualCamera", "fieldOfView": 40}]},
  {"name": "Close", "active": false, "position": [10, 0, 0],
   "components": [{"type": "VirtualCamera", "fieldOfView": 60}]},
  {"name": "Victory", "active": false, "position": [0, 0, 10],
   "components": [{"type": "VirtualCamera", "priority": 20}]}
]})";

// Gtest builds a new fixture for each test, so activation order, priorities and blend state start
// afresh. No test here destroys the object that main and brain point into.
class BrainScene : public ::testing::Test {
 protected:
  void SetUp() override {
    installFx(engine);
    installVcam(engine);
    test::loadScene(engine, kScene);
    main = engine.world().find("/Main");
    brain = main->getComponent<CameraBrain>();
  }
  // The result of find is dereferenced unchecked, so the path must exist in the scene. Inactive
  // objects are found too, which is how /Close gets switched on.
  GameObject& obj(const char* path) { return *engine.world().find(path); }
  std::string live() {
    VirtualCamera* c = brain->activeCamera();
    return c ? c->gameObject().name() : "";
  }

  Engine engine{test::testConfig()};
  GameObject* main = nullptr;
  CameraBrain* brain = nullptr;
};

TEST_F(BrainScene, FollowsHighestPriorityThenLatestActivated) {
  engine.frame();
  EXPECT_EQ(live(), "Wide");
  // Main starts at y = 50, so an exact match with Wide's origin after one frame rules out a blend
  // from the old position.
  EXPECT_EQ(main->transform().position(), glm::vec3(0)) << "the first camera cuts in";
  EXPECT_FLOAT_EQ(main->getComponent<Camera>()->fieldOfView, 40.0f);

  struct Step {
    const char* object;
    bool active;
    const char* expect;
  };
  // The rows build on each other: activations made in one row decide ties in later ones. When
  // Victory goes off in row five, Close was switched on in row one and Wide in row four, so Wide
  // wins the tie.
  const Step steps[] = {
      {"/Close", true, "Close"},      // same priority, activated later
      {"/Victory", true, "Victory"},  // higher priority
      {"/Wide", false, "Victory"},    //
      {"/Wide", true, "Victory"},     // recency never beats priority
      {"/Victory", false, "Wide"},    // of the two left at 10, Wide came back last
      {"/Close", false, "Wide"},      //
      {"/Close", true, "Close"},      //
  };
  for (const Step& s : steps) {
    obj(s.object).setActive(s.active);
    engine.frame();
    EXPECT_EQ(live(), s.expect) << s.object << (s.active ? " on" : " off");
  }

  // Priorities are read every frame, and a disabled component counts as inactive.
  obj("/Wide").getComponent<VirtualCamera>()->priority = 11;
  engine.frame();
  EXPECT_EQ(live(), "Wide");
  obj("/Wide").getComponent<VirtualCamera>()->setEnabled(false);
  engine.frame();
  EXPECT_EQ(live(), "Close");
}

TEST_F(BrainScene, BlendsPositionRotationAndFieldOfViewOverHalfASecond) {
  // Set before Close goes live, so the blend has a rotation to cover: yaw 0 at Wide to 90 here.
  obj("/Close").transform().setRotation(rotation::fromEuler({0, 90, 0}));
  engine.frame();
  obj("/Close").setActive(true);
  engine.frame();  // the blend begins from what the camera showed
  EXPECT_TRUE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 0.0f, 0.05f);

  // The activation frame already counts, so 1 + 14 = 15 frames at 1/60 s make 0.25 s. Halfway
  // means x = 5 between 0 and 10, field of view 50 between 40 and 60, and yaw 45 between 0 and 90.
  engine.frames(14);  // 0.25 s into the blend: halfway on the ease curve
  EXPECT_NEAR(brain->blendProgress(), 0.5f, 1e-3f);
  EXPECT_NEAR(main->transform().position().x, 5.0f, 0.01f);
  EXPECT_NEAR(main->getComponent<Camera>()->fieldOfView, 50.0f, 0.01f);
  EXPECT_NEAR(rotation::toEuler(main->transform().rotation()).y, 45.0f, 0.1f);

  // 21 of 30 frames are done, which is 70 % of the time. A straight line would give x = 7, so a
  // greater value shows the ease curve at work.
  engine.frames(6);  // 0.35 s: past halfway, easing into the end
  const float x = main->transform().position().x;
  EXPECT_GT(x, 7.0f);
  EXPECT_LT(x, 10.0f);

  engine.frames(10);  // 0.5 s
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 10.0f, 1e-4f);
  EXPECT_FLOAT_EQ(main->getComponent<Camera>()->fieldOfView, 60.0f);
}

TEST_F(BrainScene, BlendWaitsForScaledTimeUnlessToldOtherwise) {
  engine.frame();
  engine.time().timeScale = 0;
  obj("/Close").setActive(true);
  engine.frames(60);
  EXPECT_TRUE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 0.0f, 1e-4f);

  brain->ignoreTimeScale = true;
  // The scale is still zero here, so these frames finish the blend only because the brain now
  // counts unscaled time.
  engine.frames(31);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 10.0f, 1e-4f);
}

TEST_F(BrainScene, CutStyleSwitchesAtOnceAndNoCameraLeavesTheMainCameraAlone) {
  brain->blendStyle = BlendStyle::Cut;
  engine.frame();
  obj("/Close").setActive(true);
  engine.frame();
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 10.0f, 1e-4f);

  obj("/Close").setActive(false);
  obj("/Wide").setActive(false);
  main->transform().setPosition({3, 4, 5});  // another script may drive it now
  engine.frames(3);
  EXPECT_EQ(brain->activeCamera(), nullptr);
  EXPECT_EQ(main->transform().position(), glm::vec3(3, 4, 5));
}

TEST_F(BrainScene, LiveCameraDestroyedMidBlendBlendsBackFromTheScreen) {
  engine.frame();
  obj("/Close").setActive(true);
  engine.frames(15);
  ASSERT_TRUE(brain->isBlending());
  const float x = main->transform().position().x;
  ASSERT_GT(x, 1.0f);
  engine.world().destroy(obj("/Close"));
  engine.frame();  // destroyed at the end of this frame
  engine.frame();
  EXPECT_EQ(live(), "Wide");
  EXPECT_TRUE(brain->isBlending());
  // The tolerance of 1 leaves room for the motion of the two frames stepped since x was read.
  // Restarting from Close's own position would show about 10, and cutting to Wide about 0.
  EXPECT_NEAR(main->transform().position().x, x, 1.0f) << "no jump: the new blend starts from the screen";
  engine.frames(40);
  EXPECT_FALSE(brain->isBlending());
  EXPECT_NEAR(main->transform().position().x, 0.0f, 1e-4f);
}

TEST(VirtualCameraPlacement, FollowSitsBehindAndAboveAndOrbitsWithTheTarget) {
  Engine engine(test::testConfig());
  installFx(engine);
  installVcam(engine);
  test::loadScene(engine, R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Cat", "position": [2, 0, 3], "children": [{"name": "CameraTarget", "position": [0, 1.5, 0]}]},
    {"name": "Cam", "components": [{"type": "VirtualCamera", "follow": "#/Cat/CameraTarget",
                                    "followOffset": [0, 1, -4]}]},
    {"name": "Watcher", "active": false, "position": [0, 10, 0],
     "components": [{"type": "VirtualCamera", "lookAt": "#/Cat", "priority": 30}]}
  ]})");
  Transform& target = engine.world().find("/Cat/CameraTarget")->transform();
  Transform& main = engine.world().find("/Main")->transform();
  engine.frame();
  // The target stands at (2, 1.5, 3) in the world, its own offset added to the Cat's position.
  // Adding the follow offset (0, 1, -4) gives (2, 2.5, -1).
  EXPECT_NEAR(glm::distance(main.position(), glm::vec3(2, 2.5f, -1)), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::distance(main.forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);

  // The player turns its camera target: the camera swings round behind it, looking its way.
  struct Turn {
    float pitch, yaw;
    glm::vec3 expectPosition;
  };
  // The offset turns with the target. At yaw 90 the 4 m behind it point along -x, giving x = 2 -
  // 4; at yaw 180 they point along +z, giving z = 3 + 4. Pitch tilts the offset's 1 m of height as
  // well, so that row rotates the whole vector.
  const Turn turns[] = {
      {0, 90, {2 - 4, 2.5f, 3}},
      {0, 180, {2, 2.5f, 3 + 4}},
      {30, 0, glm::vec3(2, 1.5f, 3) + rotation::fromEuler({30, 0, 0}) * glm::vec3(0, 1, -4)},
  };
  for (const Turn& t : turns) {
    target.setRotation(rotation::fromEuler({t.pitch, t.yaw, 0}));
    engine.frame();
    EXPECT_NEAR(glm::distance(main.position(), t.expectPosition), 0.0f, 1e-3f) << t.pitch << "/" << t.yaw;
    EXPECT_NEAR(glm::distance(main.forward(), target.forward()), 0.0f, 1e-4f);
  }

  // A look-at camera turns toward its target wherever it stands.
  engine.world().find("/Watcher")->setActive(true);
  // Watcher's priority of 30 takes over through a blend, so the frames let that finish before its
  // own pose is checked. It has no follow target and so stays at (0, 10, 0).
  engine.frames(31);
  glm::vec3 toCat = glm::normalize(glm::vec3(2, 0, 3) - glm::vec3(0, 10, 0));
  EXPECT_NEAR(glm::distance(main.forward(), toCat), 0.0f, 1e-3f);
  EXPECT_NEAR(glm::distance(main.position(), glm::vec3(0, 10, 0)), 0.0f, 1e-4f);
}

TEST(CameraNoiseTest, ShakesWithAProfileAndStopsWhenItIsCleared) {
  Engine engine(test::testConfig());
  installFx(engine);
  installVcam(engine);
  test::loadScene(engine, R"({"objects": [
    {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
    {"name": "Eating", "components": [{"type": "VirtualCamera"},
      {"type": "CameraNoise", "profile": {"amplitude": 2, "frequency": 1.5}, "amplitudeGain": 1}]}
  ]})");
  auto* noise = engine.world().find("/Eating")->getComponent<CameraNoise>();
  Transform& main = engine.world().find("/Main")->transform();
  ASSERT_TRUE(noise->profile.has_value());
  EXPECT_FLOAT_EQ(noise->profile->frequency, 1.5f);

  float largest = 0;
  glm::quat previous = main.rotation();
  int changes = 0;
  for (int i = 0; i < 60; ++i) {
    engine.frame();
    const glm::vec3 e = rotation::toEuler(main.rotation());
    // Angles above 180 are folded to their negative form, so a pitch of 359 counts as 1 degree,
    // not as a huge shake.
    largest = std::max(largest, std::abs(e.x > 180 ? e.x - 360 : e.x));
    if (main.rotation() != previous) ++changes;
    previous = main.rotation();
  }
  EXPECT_GT(largest, 0.2f);
  EXPECT_LE(largest, 2.0f + 1e-3f) << "amplitude bounds the shake";
  EXPECT_GT(changes, 50);

  noise->clearProfile();
  // One frame takes the last shake out of the main camera; the rotation saved after it must then
  // hold exactly.
  engine.frame();
  const glm::quat still = main.rotation();
  engine.frames(30);
  EXPECT_EQ(main.rotation(), still);
  EXPECT_NEAR(glm::distance(main.forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);

  // A zero gain is still too.
  noise->profile = NoiseProfile{3, 2};
  noise->amplitudeGain = 0;
  engine.frames(5);
  EXPECT_FALSE(noise->isShaking());
  EXPECT_NEAR(glm::distance(main.forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

TEST(CameraNoiseTest, BadProfilesAreRefused) {
  Engine engine(test::testConfig());
  installVcam(engine);
  const char* bad[] = {R"({"amplitude": -1})", R"(3)", R"({"amplitude": 1, "shake": 2})"};
  for (const char* p : bad) {
    SCOPED_TRACE(p);
    const std::string scene = std::string(R"({"objects": [{"name": "N", "components": [{"type": "VirtualCamera"},
      {"type": "CameraNoise", "profile": )") +
                              p + "}]}]}";
    EXPECT_THROW(test::loadScene(engine, scene), DataError);
  }
  // A null profile is valid and means none. The same engine loads it after the three refusals, so
  // a failed load must not spoil the next.
  test::loadScene(engine, R"({"objects": [{"name": "N", "components": [{"type": "CameraNoise", "profile": null}]}]})");
  EXPECT_FALSE(engine.world().find("/N")->getComponent<CameraNoise>()->profile.has_value());
}

// Orbits its target by an axis read through the provider.
TEST(InputAxisProvider, IsPerEngineAndLapsesWithItsOwner) {
  auto make = [] {
    auto e = std::make_unique<Engine>(test::testConfig());
    installFx(*e);
    installVcam(*e);
    test::loadScene(*e, R"({"objects": [
      {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
      {"name": "Target"}, {"name": "Owner"},
      {"name": "Orbit", "components": [{"type": "VirtualCamera", "follow": "#/Target", "binding": "World",
                                        "orbitXAxis": "Mouse X", "orbitSpeed": [90, 0]}]}]})");
    return e;
  };
  auto a = make();
  auto b = make();
  GameObject* owner = a->world().find("/Owner");
  VcamSystem::of(*a)->setInputAxisProvider([](std::string_view axis) { return axis == "Mouse X" ? 1.0f : 0.0f; },
                                           owner);
  EXPECT_FALSE(VcamSystem::of(*b)->hasInputAxisProvider());

  a->frames(60);  // one second at 90 degrees per second
  b->frames(60);
  Transform& orbitA = a->world().find("/Orbit")->transform();
  Transform& orbitB = b->world().find("/Orbit")->transform();
  // 60 frames at 1.5 degrees each turn the rig by 90, which carries the offset (0, 1, -4) to (-4,
  // 1, 0). Engine b has no provider and no input module, reads 0 and keeps the unturned offset.
  EXPECT_NEAR(glm::distance(orbitA.position(), glm::vec3(-4, 1, 0)), 0.0f, 0.01f);
  EXPECT_NEAR(glm::distance(orbitB.position(), glm::vec3(0, 1, -4)), 0.0f, 1e-4f);

  a->world().destroy(*owner);
  // Destruction takes effect at the end of a frame, so this step has to come before the provider
  // can be expected to have lapsed.
  a->frame();
  EXPECT_FALSE(VcamSystem::of(*a)->hasInputAxisProvider());
  EXPECT_FLOAT_EQ(VcamSystem::of(*a)->inputAxis("Mouse X"), 0.0f);
  const glm::vec3 stopped = orbitA.position();
  a->frames(10);
  EXPECT_EQ(orbitA.position(), stopped);
}

TEST(InputAxisProvider, WithoutOneTheEngineInputIsRead) {
  Engine engine(test::testConfig());
  installInput(engine);
  installVcam(engine);
  auto* vcam = VcamSystem::of(engine);
  EXPECT_FLOAT_EQ(vcam->inputAxis("Mouse X"), 0.0f);
  ASSERT_FALSE(engine.require<InputSystem>().input().injectAxis("Mouse X", 0.5f).has_value());
  engine.frame();
  EXPECT_FLOAT_EQ(vcam->inputAxis("Mouse X"), 0.5f);
  // A provider takes precedence over the injected 0.5 at once, without a frame in between. No
  // owner is given here.
  vcam->setInputAxisProvider([](std::string_view) { return -1.0f; });
  EXPECT_FLOAT_EQ(vcam->inputAxis("Mouse X"), -1.0f);
}

}  // namespace
}  // namespace prowl
