// Scalar helpers against hand-worked values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Mathf.h"

namespace prowl {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Mathf, ClampAndLerp) {
  struct Case {
    float t, clamped;
  } cases[] = {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {1, 1}, {2, 1}, {kNaN, 0}};
  for (const auto& c : cases) EXPECT_EQ(mathf::clamp01(c.t), c.clamped) << c.t;

  struct LerpCase {
    float a, b, t, clamped, unclamped;
  } lerps[] = {
      {0, 10, 0.5f, 5, 5}, {0, 10, -1, 0, -10}, {0, 10, 2, 10, 20}, {10, 0, 0.25f, 7.5f, 7.5f}, {-4, 4, 1.5f, 4, 8},
  };
  for (const auto& c : lerps) {
    EXPECT_FLOAT_EQ(mathf::lerp(c.a, c.b, c.t), c.clamped) << c.a << " " << c.b << " " << c.t;
    EXPECT_FLOAT_EQ(mathf::lerpUnclamped(c.a, c.b, c.t), c.unclamped) << c.a << " " << c.b << " " << c.t;
  }
  EXPECT_EQ(mathf::lerp(glm::vec2(0, 2), glm::vec2(4, -2), 0.25f), glm::vec2(1, 1));
  EXPECT_EQ(mathf::lerp(glm::vec2(0, 2), glm::vec2(4, -2), 3.0f), glm::vec2(4, -2));
  EXPECT_EQ(mathf::lerp(glm::vec3(0, 2, 8), glm::vec3(4, -2, 0), 0.5f), glm::vec3(2, 0, 4));
  EXPECT_EQ(mathf::lerp(glm::vec3(0, 2, 8), glm::vec3(4, -2, 0), -0.5f), glm::vec3(0, 2, 8));
}

TEST(Mathf, RoundHalfEven) {
  struct Case {
    float x, rounded;
  } cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {3.5f, 4},
      {-0.5f, 0},
      {-1.5f, -2},
      {-2.5f, -2},
      {2.4f, 2},
      {2.6f, 3},
      {-2.6f, -3},
      {1234.5f, 1234},
      {2062.5f, 2062},
      {2063.5f, 2064},
      {8388607.5f, 8388608},  // the largest float with a fraction
      {std::nextafter(0.5f, 1.0f), 1},
      {std::nextafter(0.5f, 0.0f), 0},
      {std::nextafter(-0.5f, -1.0f), -1},
      {std::nextafter(-2.5f, 0.0f), -2},
      {16777216.0f, 16777216.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(mathf::roundHalfEven(c.x), c.rounded) << c.x;
  // Three decimals, as speeds are snapped: 2.0625 is exactly representable, so its half is exact.
  EXPECT_EQ(mathf::roundHalfEven(2.0625f * 1000.0f) / 1000.0f, 2.062f);
  EXPECT_TRUE(std::isnan(mathf::roundHalfEven(kNaN)));
  EXPECT_EQ(mathf::roundHalfEven(mathf::kInfinity), mathf::kInfinity);
}

TEST(Mathf, RepeatAndDeltaAngle) {
  struct RepeatCase {
    float t, length, wrapped;
  } repeats[] = {
      {370, 360, 10},     {-10, 360, 350}, {720, 360, 0}, {3.5f, 1, 0.5f},
      {-0.25f, 1, 0.75f}, {5, 0, 0},       {5, -2, 0},    {-1e-9f, 360, 0},  // would round to 360 itself
  };
  for (const auto& c : repeats) EXPECT_FLOAT_EQ(mathf::repeat(c.t, c.length), c.wrapped) << c.t << " " << c.length;

  struct AngleCase {
    float current, target, delta;
  } angles[] = {
      {10, 30, 20},   {30, 10, -20}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180},
      {0, -180, 180}, {0, 540, 180}, {720, 90, 90}, {0, 190, -170}, {-90, 90, 180},
  };
  for (const auto& c : angles) {
    const float d = mathf::deltaAngle(c.current, c.target);
    EXPECT_FLOAT_EQ(d, c.delta) << c.current << " -> " << c.target;
    EXPECT_GE(d, -180.0f);
    EXPECT_LE(d, 180.0f);
  }
}

TEST(Mathf, SmoothDampSteps) {
  // omega = 2 / smoothTime, x = omega dt = 0.2 in each case, so e = 1 / 1.22108 = 0.818947.
  struct Case {
    float current, target, velocity, smoothTime, dt, maxSpeed, output, newVelocity;
  } cases[] = {
      // change = -10, temp = -2: velocity 4e, output 10 - 12e.
      {0, 10, 0, 1, 0.1f, mathf::kInfinity, 0.172634f, 3.275789f},
      // Going down is the mirror image.
      {10, 0, 0, 1, 0.1f, mathf::kInfinity, 9.827366f, -3.275789f},
      // maxSpeed 1 caps the change at 1: velocity 0.4e, output 1 - 1.2e.
      {0, 10, 0, 1, 0.1f, 1, 0.0172634f, 0.3275789f},
      // With a starting velocity: temp = (5 - 40) 0.05, velocity 12e, output 10 - 11.75e.
      {0, 10, 5, 0.5f, 0.05f, mathf::kInfinity, 0.377371f, 9.827366f},
      // Would pass the target: it stops there, at rest.
      {9.99f, 10, 100, 1, 0.1f, mathf::kInfinity, 10, 0},
      // A paused frame moves nothing and keeps the velocity.
      {3, 10, 2, 1, 0, mathf::kInfinity, 3, 2},
      // ... and sitting on the target in a paused frame must not divide 0 by 0.
      {10, 10, 0, 1, 0, mathf::kInfinity, 10, 0},
  };
  for (const auto& c : cases) {
    float v = c.velocity;
    const float out = mathf::smoothDamp(c.current, c.target, v, c.smoothTime, c.dt, c.maxSpeed);
    EXPECT_NEAR(out, c.output, 1e-5f) << c.current << " -> " << c.target;
    EXPECT_NEAR(v, c.newVelocity, 1e-5f) << c.current << " -> " << c.target;
  }
}

TEST(Mathf, SmoothDampSettlesWithoutOvershoot) {
  for (float target : {10.0f, -3.0f}) {
    float x = 0, v = 0, previous = 0;
    for (int frame = 0; frame < 120; ++frame) {
      x = mathf::smoothDamp(x, target, v, 0.12f, 1.0f / 60.0f);
      // Monotone toward the target and never beyond it.
      EXPECT_GE(std::abs(x), std::abs(previous) - 1e-6f) << frame;
      EXPECT_LE(std::abs(x), std::abs(target) + 1e-6f) << frame;
      previous = x;
    }
    EXPECT_NEAR(x, target, 1e-3f);
  }
}

TEST(Mathf, SmoothDampAngleTakesTheShortWay) {
  // 350 -> 10 is +20 degrees, not -340: the step is the 0 -> 20 step, 20 (1 - 1.2e).
  float v = 0;
  EXPECT_NEAR(mathf::smoothDampAngle(350, 10, v, 1, 0.1f), 350.345268f, 1e-4f);
  EXPECT_NEAR(v, 6.551577f, 1e-4f);
  v = 0;
  EXPECT_NEAR(mathf::smoothDampAngle(10, 350, v, 1, 0.1f), 9.654732f, 1e-4f);
  EXPECT_NEAR(v, -6.551577f, 1e-4f);
  // Settles on the target's equivalent next to the start (370), not on 10.
  float a = 350;
  v = 0;
  for (int i = 0; i < 240; ++i) a = mathf::smoothDampAngle(a, 10, v, 0.12f, 1.0f / 60.0f);
  EXPECT_NEAR(a, 370, 1e-3f);
}

TEST(Mathf, SmoothDampVector) {
  // Along one axis it is the scalar step.
  glm::vec3 v(0);
  glm::vec3 out = mathf::smoothDamp(glm::vec3(0), glm::vec3(0, 0, 10), v, 1, 0.1f);
  EXPECT_NEAR(out.z, 0.172634f, 1e-5f);
  EXPECT_NEAR(v.z, 3.275789f, 1e-5f);
  EXPECT_EQ(out.x, 0);
  // maxSpeed caps the length of the change, keeping its direction: 1 (1 - 1.2e) along the diagonal.
  v = glm::vec3(0);
  out = mathf::smoothDamp(glm::vec3(0), glm::vec3(10, 0, 10), v, 1, 0.1f, 1);
  EXPECT_NEAR(out.x, out.z, 1e-6f);
  EXPECT_NEAR(std::hypot(out.x, out.z), 0.0172634f, 1e-5f);
  // Passing the target along the approach stops on it.
  v = glm::vec3(0, 0, 100);
  out = mathf::smoothDamp(glm::vec3(0, 0, 9.99f), glm::vec3(0, 0, 10), v, 1, 0.1f);
  EXPECT_EQ(out, glm::vec3(0, 0, 10));
  EXPECT_EQ(v, glm::vec3(0));
}

}  // namespace
}  // namespace prowl
