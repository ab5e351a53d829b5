// The player animal on its feet: speed and its window, the glide to a stop, jumping and gravity,
// the camera orbit and its clamps, the howl freeze and the sprint view widening.
#include <cmath>
#include <vector>

#include "engine/math/Rotation.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using CheetahLocomotionTest = PlayerTest;

TEST_F(CheetahLocomotionTest, WalkingReachesTheTargetThroughThreeDecimalStepsAndSnapsInsideTheWindow) {
  load();
  settle();
  axis("Vertical", 1);
  std::vector<float> speeds;
  for (int i = 0; i < 40; ++i) {
    engine.frame();
    speeds.push_back(number("_speed"));
  }
  EXPECT_FLOAT_EQ(speeds.back(), 2.0f);
  int snapped = -1;
  for (std::size_t i = 0; i < speeds.size(); ++i) {
    EXPECT_NEAR(speeds[i] * 1000, std::round(speeds[i] * 1000), 1e-3) << "frame " << i;
    if (snapped < 0 && speeds[i] == 2.0f) snapped = static_cast<int>(i);
  }
  ASSERT_GT(snapped, 0);
  // The step before the snap was inside [1.9, 2.1] but far from the target: the lerp alone (a sixth
  // of the gap per frame) would have given less than 1.99.
  const float before = speeds[static_cast<std::size_t>(snapped - 1)];
  EXPECT_GE(before, 1.9f);
  EXPECT_LT(before + (2.0f - before) * 10 * kDt, 1.99f);
  // Faces and moves along the camera's forward (+z, the camera has no yaw).
  EXPECT_GT(body().position().z, 1.0f);
  EXPECT_NEAR(body().position().x, 0.0f, 1e-3f);
}

TEST_F(CheetahLocomotionTest, WithoutInputTheAnimalGlidesToAStopAlongItsLastHeading) {
  load();
  settle();
  axis("Horizontal", 1);  // east: a quarter turn from the camera's forward
  engine.run(1.0f);
  const float yaw = body().eulerAngles().y;
  ASSERT_NEAR(yaw, 90.0f, 1.0f);
  axis("Horizontal", 0);

  float lastX = body().position().x, lastBlend = number("_animationBlend");
  int moving = 0;
  for (int i = 0; i < 60; ++i) {
    engine.frame();
    EXPECT_FLOAT_EQ(number("targetSpeed"), 0.0f);
    const float x = body().position().x;
    if (x > lastX + 1e-4f) ++moving;
    EXPECT_GE(x, lastX - 1e-4f) << "never slides back";
    lastX = x;
    const float blend = animator->getFloat("Speed");
    EXPECT_LT(blend, lastBlend) << "Speed keeps falling";
    EXPECT_GT(blend, 0.0f) << "Speed is not snapped to zero";
    lastBlend = blend;
  }
  EXPECT_GT(moving, 5) << "it glides on for several frames";
  EXPECT_FLOAT_EQ(number("_speed"), 0.0f) << "inside the window of the zero target";
  EXPECT_NEAR(body().eulerAngles().y, yaw, 0.01f) << "keeps facing its last heading";
  EXPECT_NEAR(body().position().z, 0.0f, 0.05f);
}

TEST_F(CheetahLocomotionTest, MoveInputIsTakenRelativeToTheMainCamerasHeading) {
  load();
  EXPECT_EQ(player->_mainCamera.get(), engine.world().find("/Main Camera")) << "found by its tag at creation";
  EXPECT_EQ(engine.log().count("camera found"), 1u);
  settle();
  axis("Mouse X", 90 / kDt);  // one frame turns the orbit, and the camera behind it, a quarter turn right
  engine.frame();
  axis("Mouse X", 0);
  engine.frame();
  ASSERT_NEAR(engine.world().find("/Main Camera")->transform().eulerAngles().y, 90, 0.5f);
  axis("Vertical", 1);
  engine.run(1.0f);
  EXPECT_GT(body().position().x, 1.0f);
  EXPECT_NEAR(body().position().z, 0.0f, 0.05f);
  EXPECT_NEAR(body().eulerAngles().y, 90, 1);
}

TEST_F(CheetahLocomotionTest, JumpIsRefusedInTheAirAndWithinTheCooldownAfterLanding) {
  load();
  // The cool-down runs from before the first frame: a press at once is ignored.
  engine.frames(5);
  ASSERT_TRUE(player->Grounded);
  input().injectButton("Jump", "tap");
  engine.frame();
  EXPECT_LE(number("_verticalVelocity"), 0.0f);
  EXPECT_FALSE(animator->getBool("Jump"));

  settle();
  input().injectButton("Jump", "tap");
  engine.frame();
  EXPECT_FLOAT_EQ(number("_verticalVelocity"), std::sqrt(1.2f * 2 * 15) - 15 * kDt);
  EXPECT_TRUE(animator->getBool("Jump"));

  engine.frames(10);
  ASSERT_FALSE(player->Grounded);
  EXPECT_FLOAT_EQ(number("_jumpTimeoutDelta"), 0.5f) << "reset on every airborne frame";
  const float v = number("_verticalVelocity");
  input().injectButton("Jump", "tap");
  engine.frame();
  EXPECT_FALSE(flag("jump")) << "cleared in the air";
  EXPECT_FLOAT_EQ(number("_verticalVelocity"), v - 15 * kDt);

  int guard = 0;
  while (!player->Grounded && guard++ < 120) engine.frame();
  ASSERT_TRUE(player->Grounded);
  engine.run(0.3f);
  input().injectButton("Jump", "tap");
  engine.frame();
  EXPECT_LE(number("_verticalVelocity"), 0.0f) << "0.3 s after landing is too soon";
  engine.run(0.3f);
  input().injectButton("Jump", "tap");
  engine.frame();
  EXPECT_GT(number("_verticalVelocity"), 5.0f);
}

TEST_F(CheetahLocomotionTest, OnTheGroundAFallingSpeedBecomesMinusTwoBeforeGravity) {
  load();
  settle();
  ASSERT_TRUE(player->Grounded);
  for (int i = 0; i < 3; ++i) {
    engine.frame();
    EXPECT_FLOAT_EQ(number("_verticalVelocity"), -2.0f - 15 * kDt);
  }
}

TEST_F(CheetahLocomotionTest, OnlyAnUpwardSpeedOfFiftyThreeStopsGravity) {
  // No ground layers: the animal is never grounded and falls through the open yard.
  load({{"GroundLayers", nlohmann::json::array()}}, {0, 500, 0});
  engine.run(5.0f);
  EXPECT_LT(number("_verticalVelocity"), -70.0f) << "a long fall is not capped";
  EXPECT_LT(body().position().y, 500.0f - 150.0f);
}

TEST_F(CheetahLocomotionTest, AnUpwardSpeedOfFiftyThreeOrMoreNeverSlows) {
  load({{"JumpHeight", 100}});  // sqrt(100 * 30) = 54.8 m/s
  settle();
  input().injectButton("Jump", "tap");
  engine.frame();
  const float launch = std::sqrt(100.0f * 30.0f);
  EXPECT_FLOAT_EQ(number("_verticalVelocity"), launch);
  engine.frames(30);
  EXPECT_FLOAT_EQ(number("_verticalVelocity"), launch);
}

TEST_F(CheetahLocomotionTest, LookInputBelowTheThresholdDoesNotTurnAndPitchStaysClamped) {
  load();
  axis("Mouse X", std::sqrt(0.0099f));
  engine.frames(10);
  EXPECT_FLOAT_EQ(number("_cameraTargetYaw"), 0.0f);
  axis("Mouse X", 0.1f);
  engine.frames(10);
  EXPECT_NEAR(number("_cameraTargetYaw"), 10 * 0.1f * kDt, 1e-6f);

  axis("Mouse X", 0);
  axis("Mouse Y", 6000);  // 100 degrees a frame
  engine.frames(3);
  EXPECT_FLOAT_EQ(number("_cameraTargetPitch"), 70.0f);
  axis("Mouse Y", -6000);
  engine.frames(3);
  EXPECT_FLOAT_EQ(number("_cameraTargetPitch"), -30.0f);

  const glm::quat expected = rotation::fromEuler({-30.0f, number("_cameraTargetYaw"), 0.0f});
  EXPECT_NEAR(std::abs(glm::dot(cameraRoot().rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(CheetahLocomotionTest, ALockedCameraIgnoresLookInput) {
  load({{"LockCameraPosition", true}});
  axis("Mouse X", 60);
  engine.frames(5);
  EXPECT_FLOAT_EQ(number("_cameraTargetYaw"), 0.0f);
}

TEST_F(CheetahLocomotionTest, YawIsWrappedOneTurnPerCameraStep) {
  EXPECT_FLOAT_EQ(CheetahController::ClampAngle(-370, -1e30f, 1e30f), -10);
  EXPECT_FLOAT_EQ(CheetahController::ClampAngle(-730, -1e30f, 1e30f), -370);
  EXPECT_FLOAT_EQ(CheetahController::ClampAngle(370, -1e30f, 1e30f), 10);
  EXPECT_FLOAT_EQ(CheetahController::ClampAngle(-360, -30, 70), -30);
  EXPECT_FLOAT_EQ(CheetahController::ClampAngle(400, -30, 70), 40);

  load();
  axis("Mouse X", -730 / kDt);  // one frame of look input turns the yaw to -730
  engine.frame();
  axis("Mouse X", 0);
  EXPECT_NEAR(number("_cameraTargetYaw"), -370.0f, 0.01f);
  engine.frame();
  EXPECT_NEAR(number("_cameraTargetYaw"), -10.0f, 0.01f) << "the next camera step wraps once more";
}

TEST_F(CheetahLocomotionTest, HowlingFreezesMovementGravityStaminaAndActions) {
  load(nlohmann::json::object(), {0, 3, 0});  // in the air, so gravity would show
  bar().setValue(50);
  animator->play("Howling");
  axis("Vertical", 1);
  hold("LeftShift", true);
  const glm::vec3 at = body().position();
  for (int i = 0; i < 20; ++i) {
    if (i == 5) tap("H");
    if (i == 6) tap("F");
    if (i == 7) tap("P");
    engine.frame();
    ASSERT_EQ(animator->currentStateName(), "Howling");
  }
  EXPECT_EQ(body().position(), at) << "not moved, not even by gravity";
  EXPECT_FLOAT_EQ(bar().value(), 50.0f) << "neither drained nor refilled";
  EXPECT_FALSE(player->isNormalAttack);
  EXPECT_FALSE(player->specialattack);
  EXPECT_TRUE(flag("isFilled"));
  EXPECT_FALSE(animator->getBool("Howl"));
  EXPECT_FLOAT_EQ(specialButton().fillAmount, 1.0f);
}

TEST_F(CheetahLocomotionTest, AtRestTheBodyLeansOntoTheSlopeUnderIt) {
  load(nlohmann::json::object(), {0, 0.3f, 0}, 15);
  engine.run(3.0f);
  const glm::vec3 normal = rotation::rotate(rotation::fromEuler({15, 0, 0}), {0, 1, 0});
  EXPECT_GT(glm::dot(body().up(), normal), 0.9999f);
  EXPECT_NEAR(body().position().y, 0.0f, 0.05f) << "settled onto the ground under it";

  // Walking uphill resets the body to a pure heading each frame, so it leans only part of the way.
  axis("Vertical", -1);
  engine.run(0.5f);
  const float lean = glm::dot(body().up(), normal);
  EXPECT_LT(lean, 0.9999f);
  EXPECT_GT(lean, glm::dot(glm::vec3(0, 1, 0), normal));
}

TEST_F(CheetahLocomotionTest, WithNoGroundUnderItThePositionIsLeftToTheMover) {
  // High above the yard the downward ray finds nothing: nothing pulls the animal toward the world
  // origin or toward the last place it stood.
  load(nlohmann::json::object(), {20, 30, -20});
  engine.frames(20);
  EXPECT_FLOAT_EQ(body().position().x, 20.0f);
  EXPECT_FLOAT_EQ(body().position().z, -20.0f);
  EXPECT_LT(body().position().y, 30.0f);
  EXPECT_EQ(body().rotation(), glm::quat(1, 0, 0, 0)) << "no lean without a surface";
}

TEST_F(CheetahLocomotionTest, SprintWidensTheViewAndReleasingItMidwayOverlapsBothSequences) {
  load();
  settle();
  ASSERT_FLOAT_EQ(number("currentFOV"), 40.0f);
  axis("Vertical", 1);
  hold("LeftShift", true);
  engine.frame();
  EXPECT_TRUE(flag("running"));
  EXPECT_TRUE(runningSound().activeSelf());
  engine.frames(11);  // each frame ends with a write at the sequence's clock: t = 12 frames = 0.2 s
  EXPECT_NEAR(vcam().fieldOfView, 42.0f, 1e-3f);

  // Both sequences now write every frame; the narrowing, started later, writes last. It starts from
  // the widened fraction plus FOVtime, so it reads the curve past its end (full width) until its
  // clock falls below 1.
  hold("LeftShift", false);
  engine.frame();
  EXPECT_FALSE(flag("running"));
  EXPECT_FALSE(runningSound().activeSelf());
  EXPECT_EQ(player->runningSequences(), 2u);
  EXPECT_FLOAT_EQ(vcam().fieldOfView, 50.0f);
  engine.run(0.5f);
  EXPECT_EQ(player->runningSequences(), 2u) << "the widening goes on to its own end";
  EXPECT_NEAR(vcam().fieldOfView, 50 - 10 * (0.5f - 0.2f), 0.3f) << "the narrowing's write wins";
  engine.run(1.0f);
  EXPECT_EQ(player->runningSequences(), 0u);
  EXPECT_FLOAT_EQ(vcam().fieldOfView, 40.0f);
}

TEST_F(CheetahLocomotionTest, ZeroWideningLeavesTheViewAtItsNormalValue) {
  load({{"IncreaseFOV", 0}, {"FOVtime", 0}});
  settle();
  axis("Vertical", 1);
  hold("LeftShift", true);
  engine.frames(10);
  EXPECT_FLOAT_EQ(vcam().fieldOfView, 40.0f);
  hold("LeftShift", false);
  engine.frames(10);
  EXPECT_FLOAT_EQ(vcam().fieldOfView, 40.0f);
  EXPECT_EQ(player->runningSequences(), 0u);
}

TEST_F(CheetahLocomotionTest, ZeroWideningEndsTheNarrowingEvenFromAViewSetElsewhere) {
  // Another writer left the lens away from its normal value: the narrowing's clock would start at
  // infinity and never run down, one endless sequence per sprint.
  load({{"IncreaseFOV", 0}, {"FOVtime", 1}});
  settle();
  axis("Vertical", 1);
  for (int sprint = 0; sprint < 3; ++sprint) {
    hold("LeftShift", true);
    engine.frames(3);
    vcam().fieldOfView = 55;
    hold("LeftShift", false);
    engine.frames(3);
    EXPECT_FLOAT_EQ(vcam().fieldOfView, 40.0f);
    EXPECT_EQ(player->runningSequences(), 0u) << "sprint " << sprint;
  }
  vcam().fieldOfView = 55;
  player->NormalFOV();
  engine.frame();
  EXPECT_FLOAT_EQ(vcam().fieldOfView, 40.0f);
  EXPECT_EQ(player->runningSequences(), 0u);
}

TEST_F(CheetahLocomotionTest, MissingSceneReferencesSwitchTheControllerOffWithOneMessage) {
  load({{"EnergyBar", nullptr}, {"Runningsound", nullptr}});
  engine.frames(3);
  EXPECT_FALSE(player->enabled());
  EXPECT_EQ(engine.log().count("CheetahController on /Player is switched off: it needs EnergyBar, Runningsound"), 1u);
}

}  // namespace
}  // namespace prowl::test
