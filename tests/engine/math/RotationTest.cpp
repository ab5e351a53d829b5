// Rotation helpers against hand-worked turns in the engine's axes (x right, y up, z forward).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Rotation.h"

namespace prowl {
namespace {

const glm::vec3 kRight(1, 0, 0), kUp(0, 1, 0), kForward(0, 0, 1);
constexpr float kTol = 1e-5f;
const float kS = std::sqrt(0.5f);

::testing::AssertionResult near(glm::vec3 a, glm::vec3 b, float tol = kTol) {
  if (std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                       << ", " << b.z << ")";
}

// Angles compared round the circle, so 359.9999 matches 0.
::testing::AssertionResult nearAngles(glm::vec3 a, glm::vec3 b, float tol) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(mathf::deltaAngle(a[i], b[i])) > tol)
      return ::testing::AssertionFailure()
             << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
  return ::testing::AssertionSuccess();
}

// Same rotation: q and -q are equal.
::testing::AssertionResult sameRotation(glm::quat a, glm::quat b) {
  const float d = std::abs(glm::dot(a, b));
  if (std::abs(glm::length(a) - 1) < kTol && d > 1 - kTol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.w << ", " << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.w
                                       << ", " << b.x << ", " << b.y << ", " << b.z << ")";
}

glm::quat yaw(float degrees) { return rotation::angleAxis(degrees, kUp); }

TEST(Rotation, AngleAxisTurnsByTheEngineConvention) {
  struct Case {
    float degrees;
    glm::vec3 axis, v, expected;
  } cases[] = {
      {90, kUp, kForward, kRight},             // yaw: forward toward right
      {90, kUp, kRight, -kForward},            //
      {-90, kUp, kForward, -kRight},           //
      {180, kUp, kForward, -kForward},         //
      {90, kRight, kForward, -kUp},            // pitch: forward tips down
      {90, kRight, kUp, kForward},             //
      {90, kForward, kUp, -kRight},            // roll: up toward -x
      {45, {0, 2, 0}, kForward, {kS, 0, kS}},  // the axis need not be unit length
      {45, {0, 0, 0}, kForward, kForward},     // no axis: no turn
  };
  for (const auto& c : cases) {
    const glm::quat q = rotation::angleAxis(c.degrees, c.axis);
    EXPECT_TRUE(near(rotation::rotate(q, c.v), c.expected)) << c.degrees;
    EXPECT_NEAR(glm::length(q), 1, kTol);
  }
}

TEST(Rotation, EulerAppliesRollThenPitchThenYaw) {
  struct Case {
    glm::vec3 euler, forward, up, right;
  } cases[] = {
      {{0, 90, 0}, kRight, kUp, -kForward},
      {{90, 0, 0}, -kUp, kForward, kRight},
      {{0, 0, 90}, kForward, -kRight, kUp},
      // Pitch 30 then yaw 90: (0, -sin 30, cos 30) turned to face +x.
      {{30, 90, 0},
       {std::cos(glm::radians(30.0f)), -0.5f, 0},
       {std::sin(glm::radians(30.0f)), std::cos(glm::radians(30.0f)), 0},
       -kForward},
      // Roll before yaw: up goes to -x, then the yaw carries -x to +z. (Yaw first would leave up on -x.)
      {{0, 90, 90}, kRight, kForward, kUp},
      // Roll before pitch: right goes to +y, then the pitch carries +y to +z.
      {{90, 0, 90}, -kUp, -kRight, kForward},
  };
  for (const auto& c : cases) {
    const glm::quat q = rotation::fromEuler(c.euler);
    EXPECT_TRUE(near(rotation::forward(q), c.forward)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    EXPECT_TRUE(near(rotation::up(q), c.up)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
    EXPECT_TRUE(near(rotation::right(q), c.right)) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
  }
}

TEST(Rotation, ToEulerReadsBackInZeroTo360) {
  struct Case {
    glm::vec3 in, out;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{350, 100, 5}, {350, 100, 5}},
      {{45, 180, 270}, {45, 180, 270}},
      {{0, 360, 0}, {0, 0, 0}},
      {{0, -0.001f, 0}, {0, 359.999f, 0}},
      // Pitch beyond 90 is the same pose as a smaller pitch with yaw and roll turned half way.
      {{120, 0, 0}, {60, 180, 180}},
      // Straight down or up the roll folds into the yaw: yaw - roll down, yaw + roll up.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
  };
  for (const auto& c : cases) {
    const glm::vec3 e = rotation::toEuler(rotation::fromEuler(c.in));
    EXPECT_TRUE(nearAngles(e, c.out, 2e-3f)) << c.in.x << " " << c.in.y << " " << c.in.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_TRUE(sameRotation(rotation::fromEuler(e), rotation::fromEuler(c.in)));
  }
  // An unset (all-zero) rotation reads as no rotation rather than NaN.
  EXPECT_EQ(rotation::toEuler(glm::quat(0, 0, 0, 0)), glm::vec3(0));
}

TEST(Rotation, NlerpAndSlerp) {
  using Fn = glm::quat (*)(glm::quat, glm::quat, float);
  for (Fn lerp : {&rotation::nlerp, &rotation::slerp}) {
    struct Case {
      glm::quat a, b;
      float t;
      glm::quat expected;
    } cases[] = {
        {yaw(0), yaw(90), 0.5f, yaw(45)},   {yaw(0), yaw(90), -1, yaw(0)}, {yaw(0), yaw(90), 2, yaw(90)},
        {yaw(0), -yaw(90), 0.5f, yaw(45)},  // same end rotation with the opposite sign
        {yaw(10), yaw(350), 0.5f, yaw(0)},  // the short way round, not through 180
        {yaw(0), yaw(270), 0.5f, yaw(-45)},
    };
    for (const auto& c : cases) EXPECT_TRUE(sameRotation(lerp(c.a, c.b, c.t), c.expected)) << c.t;

    // Toward an unset (all-zero) rotation the start comes back, whatever the factor.
    const glm::quat start = rotation::fromEuler({10, 20, 30});
    const glm::quat zero(0, 0, 0, 0);
    for (float t : {0.0f, 0.08f, 0.5f, 1.0f, 5.0f}) EXPECT_TRUE(sameRotation(lerp(start, zero, t), start)) << t;
    EXPECT_TRUE(sameRotation(lerp(start * 2.0f, zero, 1), start));
    EXPECT_TRUE(sameRotation(lerp(zero, zero, 0.5f), glm::quat(1, 0, 0, 0)));
  }
  // Off the midpoint the two differ: slerp turns at a constant rate, nlerp does not.
  EXPECT_TRUE(sameRotation(rotation::slerp(yaw(0), yaw(90), 0.25f), yaw(22.5f)));
  const float nlerpAngle = rotation::toEuler(rotation::nlerp(yaw(0), yaw(90), 0.25f)).y;
  EXPECT_NEAR(
      nlerpAngle,
      glm::degrees(std::atan(0.25f * std::sin(glm::radians(45.0f)) / (0.75f + 0.25f * std::cos(glm::radians(45.0f))))) *
          2,
      1e-3f);
}

TEST(Rotation, FromToRotation) {
  struct Case {
    glm::vec3 from, to;
  } cases[] = {
      {kForward, kRight}, {kUp, {0, kS, kS}},    {{0, 0, 5}, {3, 0, 0}}, {kRight, kRight},
      {kUp, -kUp},        {kForward, -kForward}, {kRight, -kRight},      {{1, 2, 3}, {-1, -2, -3}},
  };
  for (const auto& c : cases) {
    const glm::quat q = rotation::fromToRotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1, kTol);
    EXPECT_TRUE(near(rotation::rotate(q, glm::normalize(c.from)), glm::normalize(c.to)))
        << c.from.x << " " << c.from.y << " " << c.from.z;
  }
  // The smallest turn: forward to right is a plain 90 degree yaw.
  EXPECT_TRUE(sameRotation(rotation::fromToRotation(kForward, kRight), yaw(90)));
  EXPECT_TRUE(sameRotation(rotation::fromToRotation(kRight, kRight), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(sameRotation(rotation::fromToRotation({0, 0, 0}, kRight), glm::quat(1, 0, 0, 0)));
}

TEST(Rotation, LookRotation) {
  struct Case {
    glm::vec3 forward, up, expectForward, expectUp;
  } cases[] = {
      {kRight, kUp, kRight, kUp},
      {-kForward, kUp, -kForward, kUp},
      {{0, -1, 1}, kUp, {0, -kS, kS}, {0, kS, kS}},  // looking down 45 degrees
      {kForward, {1, 1, 0}, kForward, {kS, kS, 0}},  // up leans right: a roll
      {{0, 0, 7}, {0, 3, 0}, kForward, kUp},         // lengths do not matter
      // Straight up or down (up parallel to forward) gives a pure pitch, right staying +x.
      {kUp, kUp, kUp, -kForward},
      {-kUp, kUp, -kUp, kForward},
      {kRight, {0, 0, 0}, kRight, kUp},  // no up given: world up
  };
  for (const auto& c : cases) {
    const glm::quat q = rotation::lookRotation(c.forward, c.up);
    EXPECT_TRUE(near(rotation::forward(q), c.expectForward)) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    EXPECT_TRUE(near(rotation::up(q), c.expectUp)) << c.forward.x << " " << c.forward.y << " " << c.forward.z;
    EXPECT_NEAR(glm::length(q), 1, kTol);
  }
  EXPECT_TRUE(sameRotation(rotation::lookRotation(kUp), rotation::fromEuler({270, 0, 0})));
  EXPECT_TRUE(sameRotation(rotation::lookRotation(-kUp), rotation::fromEuler({90, 0, 0})));
  EXPECT_TRUE(sameRotation(rotation::lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(sameRotation(rotation::lookRotation(kRight), yaw(90)));
}

TEST(Rotation, YawOf) {
  struct Case {
    glm::vec3 direction;
    float yaw;
  } cases[] = {
      {kForward, 0}, {kRight, 90}, {-kForward, 180}, {-kRight, 270}, {{1, 5, 1}, 45}, {{-1, 0, 1}, 315},
  };
  for (const auto& c : cases) EXPECT_NEAR(rotation::yawOf(c.direction), c.yaw, 1e-4f) << c.yaw;
  // Agrees with the Euler yaw of a rotation facing that way.
  EXPECT_NEAR(rotation::yawOf(rotation::forward(rotation::fromEuler({20, 123, 0}))), 123, 1e-3f);
}

}  // namespace
}  // namespace prowl
