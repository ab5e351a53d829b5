// The procedural pose on the shipped cat: the stride follows speed, actions bend the right parts.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/model/ModelLibrary.h"
#include "engine/model/ModelPose.h"

namespace prowl {
namespace {

// Drives the shipped cat's pose in fixed 60 Hz steps and measures the resulting part matrices
// against the model's rest pose. The fixture loads the cat and its rest matrices before each test;
// a role is turned into a part index, which reads both the rest matrices and the posed ones. Tests
// step a pose until its blends have settled, then compare angles, heights and directions with
// tolerances. A pose carries its state from one update to the next, so tests that need a clean
// start build their own.
class CatPose : public ::testing::Test {
 protected:
  void SetUp() override {
    cat = library.get("cat");
    rest = cat->restPose();
  }
  // Gives -1 when the model lacks the role. Callers cast the result to an unsigned index without
  // checking, so each role used here must exist on the cat.
  int part(PartRole r) const { return cat->findRole(r); }
  static glm::vec3 origin(const glm::mat4& m) { return glm::vec3(m[3]); }
  // The w of 0 drops the translation, and normalizing removes the part's scale, leaving a pure
  // direction.
  static glm::vec3 axis(const glm::mat4& m, glm::vec3 local) {
    return glm::normalize(glm::vec3(m * glm::vec4(local, 0)));
  }
  // Forward tilt of a leg in degrees: 0 hanging straight down, positive reaching forward.
  static float legAngle(const glm::mat4& m) {
    // Sideways lean is ignored: down (0, -1, 0) gives atan2(0, 1) = 0, while (0, -0.7, 0.7) gives
    // 45 and (0, -0.7, -0.7) gives -45.
    const glm::vec3 down = axis(m, {0, -1, 0});
    return glm::degrees(std::atan2(down.z, -down.y));
  }
  void run(ModelPose& pose, PoseDrive drive, float seconds) {
    for (float t = 0; t < seconds; t += 1 / 60.0f) pose.update(drive, 1 / 60.0f);
  }

  ModelLibrary library;
  std::shared_ptr<const Model> cat;
  std::vector<glm::mat4> rest;
};

TEST_F(CatPose, StandingStillKeepsTheLegsUnder) {
  ModelPose pose(cat);
  run(pose, {}, 1.0f);
  for (auto r : {PartRole::LegFrontLeft, PartRole::LegFrontRight, PartRole::LegBackLeft, PartRole::LegBackRight}) {
    EXPECT_NEAR(legAngle(pose.parts()[std::size_t(part(r))]), legAngle(rest[std::size_t(part(r))]), 1.0f);
  }
  EXPECT_EQ(pose.dominantAction(), PoseAction::None);
}

TEST_F(CatPose, LegsSwingWiderAndFasterWithSpeed) {
  // Largest forward and backward swing of the front-left leg over two seconds, and how often it
  // crosses the vertical going forward.
  const auto sample = [&](float speed, float& range, int& strides) {
    ModelPose pose(cat);
    run(pose, {speed}, 1.0f);  // settle into the gait
    // The limits start outside any possible angle, so the first sample replaces both.
    float lo = 1e9f, hi = -1e9f, prev = 0;
    strides = 0;
    for (int i = 0; i < 120; ++i) {
      pose.update({speed}, 1 / 60.0f);
      const float a = legAngle(pose.parts()[std::size_t(part(PartRole::LegFrontLeft))]);
      // Only the crossing from negative to non-negative counts, so a full swing adds one: -3 to 2
      // counts, 2 to -3 does not. The first sample is skipped because prev holds no real angle
      // yet.
      if (i > 0 && prev < 0 && a >= 0) ++strides;
      lo = std::min(lo, a);
      hi = std::max(hi, a);
      prev = a;
    }
    range = hi - lo;
  };
  float walkRange = 0, runRange = 0;
  int walkStrides = 0, runStrides = 0;
  sample(1.5f, walkRange, walkStrides);
  sample(5.3f, runRange, runStrides);
  EXPECT_GT(walkRange, 30.0f);
  EXPECT_GT(runRange, walkRange + 20.0f);
  EXPECT_GE(walkStrides, 1);
  EXPECT_GT(runStrides, walkStrides);

  // At a walk the legs of one side move against each other (a trot pairs diagonals).
  ModelPose pose(cat);
  // The sign checks below need a moment when the legs are clear of the vertical; another duration
  // could land on a crossing, where the products are near zero.
  run(pose, {1.5f}, 1.3f);
  const float fl = legAngle(pose.parts()[std::size_t(part(PartRole::LegFrontLeft))]);
  const float fr = legAngle(pose.parts()[std::size_t(part(PartRole::LegFrontRight))]);
  const float br = legAngle(pose.parts()[std::size_t(part(PartRole::LegBackRight))]);
  // Opposite signs mean one front leg is ahead of the vertical while the other is behind, e.g. 20
  // * -15 < 0.
  EXPECT_LT(fl * fr, 0.0f);
  EXPECT_GT(fl * br, 0.0f);
}

TEST_F(CatPose, ActionsBendTheirParts) {
  const auto head = std::size_t(part(PartRole::Head));
  const auto body = std::size_t(part(PartRole::Body));
  const auto pawRight = std::size_t(part(PartRole::LegFrontRight));
  const auto pawLeft = std::size_t(part(PartRole::LegFrontLeft));
  // The y of a unit direction is the sine of its elevation: 0 is level, 1 straight up. From a
  // level muzzle, a gain of 0.6 is a lift of about 37 degrees.
  const float restMuzzleUp = axis(rest[head], {0, 0, 1}).y;

  {
    ModelPose pose(cat);
    run(pose, {0, PoseAction::Howl, 0.5f}, 0.6f);
    EXPECT_EQ(pose.dominantAction(), PoseAction::Howl);
    EXPECT_GT(axis(pose.parts()[head], {0, 0, 1}).y, restMuzzleUp + 0.6f) << "muzzle to the sky";
    const auto jaw = std::size_t(cat->findRole(PartRole::Jaw));
    // Both directions are unit length, so the arccosine of their dot product is the angle between
    // jaw and head, whichever way the jaw turns.
    const float open =
        glm::degrees(std::acos(glm::dot(axis(pose.parts()[jaw], {0, 0, 1}), axis(pose.parts()[head], {0, 0, 1}))));
    EXPECT_GT(open, 12.0f) << "mouth open";
  }
  {
    ModelPose pose(cat);
    run(pose, {0, PoseAction::Eat, 0.3f}, 0.6f);
    EXPECT_LT(origin(pose.parts()[head]).y, origin(rest[head]).y - 0.15f) << "head down at the kill";
  }
  {
    ModelPose pose(cat);
    run(pose, {0, PoseAction::AttackRight, 0.45f}, 0.5f);
    EXPECT_GT(legAngle(pose.parts()[pawRight]), 45.0f) << "right paw reaches forward";
    EXPECT_LT(legAngle(pose.parts()[pawLeft]), 10.0f) << "left paw stays down";
  }
  {
    ModelPose pose(cat);
    run(pose, {0, PoseAction::Jump, 0.5f}, 0.5f);
    EXPECT_GT(legAngle(pose.parts()[pawLeft]), 25.0f);
    EXPECT_LT(legAngle(pose.parts()[std::size_t(part(PartRole::LegBackLeft))]), -25.0f) << "back legs trail";
  }
  {
    ModelPose pose(cat);
    run(pose, {0, PoseAction::Dead, 1.0f}, 2.0f);
    EXPECT_EQ(pose.dominantAction(), PoseAction::Dead);
    // Within about 6 degrees of horizontal; the absolute value accepts a fall onto either side.
    EXPECT_LT(std::abs(axis(pose.parts()[body], {0, 1, 0}).y), 0.1f) << "lying on its side";
    const float h = origin(pose.parts()[body]).y;
    EXPECT_GT(h, 0.1f);
    EXPECT_LT(h, 0.35f);
    for (const auto& m : pose.parts()) EXPECT_GT(origin(m).y, -0.15f) << "nothing sinks into the ground";
  }
}

TEST_F(CatPose, ActionsBlendOutAndPausedTimeHolds) {
  ModelPose pose(cat);
  run(pose, {0, PoseAction::Howl, 0.5f}, 0.5f);
  const auto head = std::size_t(part(PartRole::Head));
  // A copy, so the later updates cannot change the matrix being compared against.
  const glm::mat4 held = pose.parts()[head];
  // The drive already asks for no action, but with a zero time step the howl's weight must stay
  // near 0.99 instead of starting to fade.
  pose.update({0, PoseAction::None, 0}, 0.0f);  // a paused frame changes nothing in the pose's blends
  EXPECT_NEAR(pose.weight(PoseAction::Howl), 0.99f, 0.02f);
  EXPECT_NEAR(glm::length(origin(pose.parts()[head]) - origin(held)), 0.0f, 0.01f);
  // The same pose continues from the held howl, so this measures the fade-out, which must finish
  // within 0.6 s.
  run(pose, {}, 0.6f);
  EXPECT_LT(pose.weight(PoseAction::Howl), 0.01f);
  EXPECT_NEAR(axis(pose.parts()[head], {0, 0, 1}).y, axis(rest[head], {0, 0, 1}).y, 0.06f);
}

TEST(ModelPose, StateNamesMapToActions) {
  struct Case {
    const char* state;
    PoseAction action;
  };
  // Several states share one action, and "specialAttack" must give Pounce although it also
  // contains "Attack". Idle, walking and empty names give None.
  for (const auto& c :
       {Case{"Howling", PoseAction::Howl}, Case{"Attack Paw Right", PoseAction::AttackRight},
        Case{"Attack Paw left", PoseAction::AttackLeft}, Case{"specialAttack", PoseAction::Pounce},
        Case{"Eating", PoseAction::Eat}, Case{"death1", PoseAction::Dead}, Case{"Dead", PoseAction::Dead},
        Case{"JumpStart", PoseAction::Jump}, Case{"InAir", PoseAction::Jump}, Case{"FreeFall", PoseAction::Jump},
        Case{"hit1", PoseAction::Hit}, Case{"Idle", PoseAction::None}, Case{"Walk", PoseAction::None},
        Case{"", PoseAction::None}}) {
    EXPECT_EQ(ModelPose::actionForState(c.state), c.action) << c.state;
  }
}

}  // namespace
}  // namespace prowl
