// Fixed steps per frame from accumulated scaled time.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

class Counter : public Behaviour {
 public:
  static void describe(TypeBuilder<Counter>& t) { t.name("FixedCounter"); }
  int fixed = 0;
  float lastFixedDelta = 0;
  void fixedUpdate() override {
    ++fixed;
    // Inside fixedUpdate deltaTime is the length of the fixed step, not of the frame; the test
    // expects 0.02.
    lastFixedDelta = engine().time().deltaTime;
  }
};

struct StepCase {
  float dt;
  float timeScale;
  int frames;
  int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, StepsMatchAccumulatedScaledTime) {
  const StepCase c = GetParam();
  Engine engine(test::testConfig());
  auto* counter = engine.world().createObject("C").addComponent<Counter>();
  engine.frame(c.dt);  // start
  // Forgets the steps of the start frame but not its unspent time. At 1/60 s that is 0.0167 s, so
  // 60 more frames give 1.0167 s, or 50 whole steps of 0.02 s.
  counter->fixed = 0;
  engine.time().timeScale = c.timeScale;
  for (int i = 0; i < c.frames; ++i) engine.frame(c.dt);
  EXPECT_EQ(counter->fixed, c.expectedSteps);
  // With no step run since the reset, lastFixedDelta says nothing about these frames.
  if (c.expectedSteps > 0) {
    EXPECT_FLOAT_EQ(counter->lastFixedDelta, 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, FixedStepTest,
    ::testing::Values(StepCase{1.0f / 60, 1, 60, 50},  // after the start frame's remainder
                      StepCase{0.02f, 1, 10, 10}, StepCase{0.05f, 1, 4, 10}, StepCase{0.01f, 1, 10, 5},
                      StepCase{0.02f, 0, 10, 0}, StepCase{0.02f, 0.5f, 10, 5},
                      StepCase{1.0f, 1, 1, 17}));  // frames capped at 1/3 s; 0.0133 s left over from the first

TEST(TimeTest, TimeScaleIsBoundedSoAFrameNeverRunsUnboundedFixedSteps) {
  Engine engine(test::testConfig());
  auto* counter = engine.world().createObject("C").addComponent<Counter>();
  engine.frame(0.02f);
  counter->fixed = 0;
  engine.time().timeScale = 1e9f;
  engine.frame(0.02f);
  EXPECT_FLOAT_EQ(engine.time().timeScale, Time::kMaxTimeScale);
  // 100 steps of 0.02 s are 2 s of game time out of a single 0.02 s frame.
  EXPECT_EQ(counter->fixed, 100);
  engine.time().timeScale = std::nanf("");
  // A scale that is not a number becomes 0, which stops game time.
  engine.frame(0.02f);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
}

TEST(TimeTest, DeltaIsCappedAndScaled) {
  Engine engine(test::testConfig());
  engine.time().timeScale = 0.5f;
  engine.frame(2.0f);
  EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime, 1.0f / 3.0f);
  // The cap comes before the scale: 2 s is cut to 1/3 s and then halved. Scaling first would give
  // 1 s, cut to 1/3 s.
  EXPECT_FLOAT_EQ(engine.time().deltaTime, 1.0f / 6.0f);
  // Real time also advances by the capped third of a second, not by the 2 s passed in.
  EXPECT_NEAR(engine.time().realtimeSinceStartup, 1.0 / 3.0, 1e-6);
}

}  // namespace
}  // namespace prowl
