// Camera collision: through the whole pitch range of the player's follow camera the lens stays out
// of the ground and out of a rock behind the animal, comes back out when the way clears, and is
// never pushed by triggers or by things that move.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxModule.h"
#include "engine/math/Rotation.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TerrainCollider.h"
#include "packages/vcam/CameraCollider.h"
#include "packages/vcam/VcamPackage.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// The yard's rig: a target 0.9 m above the animal's feet, the lens 5.5 m behind it.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Ground", "layer": "Ground", "position": [-30, 0, -30],
   "components": [{"type": "TerrainCollider", "size": [60, 4, 60], "resolution": 9}]},
  {"name": "Cat", "children": [{"name": "Root", "position": [0, 0.9, 0]}]},
  {"name": "Rock", "active": false, "position": [0, 1, -2.5],
   "components": [{"type": "BoxCollider", "size": [4, 2, 1]}]},
  {"name": "Passers", "active": false, "children": [
    {"name": "Trigger", "position": [0, 1.2, -2], "components": [{"type": "BoxCollider", "size": [3, 3, 1], "isTrigger": true}]},
    {"name": "Animal", "position": [0, 0.2, -3.5], "components": [{"type": "CharacterController", "radius": 0.5, "height": 2}]}
  ]},
  {"name": "Cam", "components": [
    {"type": "VirtualCamera", "follow": "#/Cat/Root", "followOffset": [0.45, 0.4, -5.5]},
    {"type": "CameraCollider"}]}
]})";

class CameraColliderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    installFx(engine);
    installPhysics(engine);
    installVcam(engine);
    test::loadScene(engine, kScene);
    engine.frames(2);  // the colliders enter the physics world on its first step
  }
  Transform& lens() { return engine.world().find("/Main")->transform(); }
  Transform& root() { return engine.world().find("/Cat/Root")->transform(); }
  float reach() { return glm::distance(lens().position(), root().position()); }
  // Any static collider within nearly the lens sphere: the lens would show its inside.
  bool lensInsideSomething() {
    const auto& physics = engine.require<PhysicsWorld>();
    return physics.checkSphere(lens().position(), 0.19f, LayerMask::all().bits, false);
  }
  void pitch(float degrees) {
    root().setRotation(rotation::fromEuler({degrees, 0, 0}));
    engine.frames(3);
  }

  Engine engine{test::testConfig()};
};

TEST_F(CameraColliderScene, ThroughThePitchRangeTheLensStaysOutOfGroundAndRock) {
  const float full = glm::length(glm::vec3(0.45f, 0.4f, -5.5f));
  for (bool rock : {false, true}) {
    engine.world().find("/Rock")->setActive(rock);
    for (float p = -30; p <= 70; p += 5) {
      pitch(p);
      const glm::vec3 at = lens().position();
      EXPECT_GE(at.y, 0.2f - 1e-3f) << "pitch " << p << (rock ? " with the rock" : "");
      EXPECT_FALSE(lensInsideSomething()) << "pitch " << p << (rock ? " with the rock" : "") << " at " << at.y;
      EXPECT_LE(reach(), full + 1e-3f);
    }
  }
  // Level, the rock cuts the line 2 m behind the target: the lens waits in front of it.
  pitch(0);
  EXPECT_LT(reach(), 2.0f);
  EXPECT_GT(reach(), 1.0f);
}

TEST_F(CameraColliderScene, ComesBackOutOverAboutAThirdOfASecondOnceClear) {
  const float full = glm::length(glm::vec3(0.45f, 0.4f, -5.5f));
  engine.world().find("/Rock")->setActive(true);
  pitch(0);
  const float in = reach();
  ASSERT_LT(in, 2.0f);
  engine.world().find("/Rock")->setActive(false);
  engine.frames(2);
  EXPECT_LT(reach(), in + 0.5f * (full - in)) << "no jump back out";
  engine.frames(16);  // 0.3 s in all
  EXPECT_GT(reach(), in + 0.9f * (full - in));
  engine.frames(30);
  EXPECT_NEAR(reach(), full, 1e-2f);
}

TEST_F(CameraColliderScene, TriggersAndMovingThingsNeverPushIt) {
  const float full = glm::length(glm::vec3(0.45f, 0.4f, -5.5f));
  engine.world().find("/Passers")->setActive(true);
  engine.frames(2);
  pitch(0);
  EXPECT_NEAR(reach(), full, 1e-3f);
  EXPECT_FALSE(engine.world().find("/Cam")->getComponent<CameraCollider>()->isPulledIn());
}

}  // namespace
}  // namespace prowl

namespace prowl {
namespace {

// Ground rising behind the target at about 17 degrees, level in front of it; the lens keeps more
// clearance over the ground than its sphere's radius, as over tall grass.
TEST(CameraColliderSlope, GroundBehindPullsTheLensInAlongItsLineInsteadOfRaisingIt) {
  nlohmann::json scene = nlohmann::json::parse(kScene);
  std::vector<float> heights;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) heights.push_back(std::max(0.0f, -(-30 + 7.5f * float(r))) * 0.3f / 20);
  for (auto& o : scene["objects"])
    if (o["name"] == "Ground")
      o["components"][0] = {
          {"type", "TerrainCollider"}, {"size", {60, 20, 60}}, {"resolution", 9}, {"heights", heights}};
  for (auto& o : scene["objects"])
    if (o["name"] == "Cam") o["components"][1]["groundClearance"] = 0.6f;
  Engine engine{test::testConfig()};
  installFx(engine);
  installPhysics(engine);
  installVcam(engine);
  test::loadScene(engine, scene.dump());
  engine.frames(3);
  auto* ground = engine.world().find("/Ground")->getComponent<TerrainCollider>();
  ASSERT_GT(ground->heightAt(0, -5.5f), 1.5f) << "the slope lies behind the target";
  const glm::vec3 target = engine.world().find("/Cat/Root")->transform().position();
  const glm::vec3 wanted = target + glm::vec3(0.45f, 0.4f, -5.5f);
  const glm::vec3 lens = engine.world().find("/Main")->transform().position();
  // On the line from the target to where it wants to be: the target keeps its place in the view.
  const glm::vec3 line = glm::normalize(wanted - target);
  EXPECT_LT(glm::length(glm::cross(lens - target, line)), 1e-3f)
      << "lens at " << lens.x << " " << lens.y << " " << lens.z;
  // Where the line meets the ground plus its clearance, about 1.3 m out.
  EXPECT_LT(glm::distance(lens, target), 1.5f);
  EXPECT_GT(glm::distance(lens, target), 0.9f);
  EXPECT_GE(lens.y, ground->heightAt(lens.x, lens.z) + 0.6f - 1e-3f);
}

}  // namespace
}  // namespace prowl
