// State machine behaviour: triggers, blends, exit times, clip events and parameter access.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/anim/AnimatorStateMachine.h"

namespace prowl {
namespace {

constexpr float kDt = 1.0f / 60.0f;

std::shared_ptr<const AnimatorController> load(const std::string& text) {
  return AnimatorControllerLoader::fromText(text, "inline", "inline.json");
}

std::shared_ptr<const AnimatorController> prowler() {
  return AnimatorControllerLoader::fromFile(std::string(PROWL_SOURCE_DIR) + "/assets/animators/test_prowler.json");
}

// Whole frames of kDt, so a test knows exactly how far each call goes.
void run(AnimatorStateMachine& sm, float seconds) {
  const int frames = static_cast<int>(seconds / kDt + 0.5f);
  for (int i = 0; i < frames; ++i) sm.update(kDt);
}

TEST(AnimatorStateMachine, TriggerBlendsIntoStateThenExitTimeLeavesIt) {
  AnimatorStateMachine sm(prowler());
  EXPECT_EQ(sm.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(sm.currentClipLength(), 1.0f);

  ASSERT_EQ(sm.setTrigger("Howl"), AnimatorParamStatus::Ok);
  // Nothing moves until the animator advances.
  EXPECT_TRUE(sm.isName("Idle"));
  bool howl = false;
  ASSERT_EQ(sm.getBool("Howl", howl), AnimatorParamStatus::Ok);
  EXPECT_TRUE(howl);

  sm.update(kDt);
  EXPECT_TRUE(sm.isInTransition());
  EXPECT_EQ(sm.currentStateName(), "Idle");  // the source stays current while blending
  EXPECT_EQ(sm.nextStateName(), "Howling");
  EXPECT_FLOAT_EQ(sm.currentClipLength(), 1.0f);
  ASSERT_EQ(sm.getBool("Howl", howl), AnimatorParamStatus::Ok);
  EXPECT_FALSE(howl) << "the firing transition consumes its trigger";

  run(sm, 16 * kDt);  // just past the 0.25 s blend
  EXPECT_FALSE(sm.isInTransition());
  EXPECT_EQ(sm.currentStateName(), "Howling");
  EXPECT_FLOAT_EQ(sm.currentClipLength(), 2.0f);
  EXPECT_NEAR(sm.normalizedTime(), 16 * kDt / 2.0f, 1e-4f);  // the destination ran during the blend

  // Exit time 1.0 of a 2 s clip: about 1.75 s more, then a 0.25 s blend back.
  run(sm, 1.6f);
  EXPECT_EQ(sm.currentStateName(), "Howling");
  EXPECT_FALSE(sm.isInTransition());
  run(sm, 0.2f);
  EXPECT_TRUE(sm.isInTransition());
  EXPECT_EQ(sm.nextStateName(), "Idle");
  run(sm, 0.3f);
  EXPECT_EQ(sm.currentStateName(), "Idle");
}

TEST(AnimatorStateMachine, TriggerStaysSetUntilATransitionConsumesIt) {
  AnimatorStateMachine sm(prowler());
  sm.setFloat("Speed", 1.0f);
  sm.update(kDt);  // Idle -> Walk blend starts
  ASSERT_TRUE(sm.isInTransition());
  sm.setTrigger("Howl");  // Walk has no Howl transition
  run(sm, 0.5f);
  EXPECT_EQ(sm.currentStateName(), "Walk");
  bool howl = false;
  sm.getBool("Howl", howl);
  EXPECT_TRUE(howl);

  sm.setFloat("Speed", 0.0f);
  run(sm, 0.2f);  // back in Idle, where the waiting trigger fires at once
  EXPECT_TRUE(sm.isInTransition() || sm.isName("Howling"));
  sm.getBool("Howl", howl);
  EXPECT_FALSE(howl);
  run(sm, 0.3f);
  EXPECT_EQ(sm.currentStateName(), "Howling");

  // resetTrigger withdraws a trigger before it is used.
  AnimatorStateMachine other(prowler());
  other.setTrigger("Howl");
  other.resetTrigger("Howl");
  run(other, 0.5f);
  EXPECT_EQ(other.currentStateName(), "Idle");
}

TEST(AnimatorStateMachine, TransitionWithoutBlendIsCurrentAfterTheUpdate) {
  AnimatorStateMachine sm(prowler());
  sm.setTrigger("death");
  EXPECT_EQ(sm.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(sm.currentClipLength(), 1.0f);  // still the old clip before the update
  sm.update(kDt);
  EXPECT_EQ(sm.currentStateName(), "Dead");
  EXPECT_FLOAT_EQ(sm.currentClipLength(), 1.5f);
  EXPECT_FLOAT_EQ(sm.normalizedTime(), 0.0f);

  // Any-state transitions do not re-enter their own target unless asked to.
  sm.setTrigger("death");
  run(sm, 0.5f);
  EXPECT_EQ(sm.currentStateName(), "Dead");
  EXPECT_NEAR(sm.normalizedTime(), 0.5f / 1.5f, 0.02f);
}

TEST(AnimatorStateMachine, StandsStillWithoutTime) {
  AnimatorStateMachine sm(prowler());
  run(sm, 0.3f);
  const float before = sm.normalizedTime();
  sm.setTrigger("death");
  for (int i = 0; i < 100; ++i) sm.update(0.0f);
  EXPECT_EQ(sm.currentStateName(), "Idle");
  EXPECT_FLOAT_EQ(sm.normalizedTime(), before);

  sm.speed = 0;  // animator speed 0 freezes it the same way
  sm.update(kDt);
  EXPECT_EQ(sm.currentStateName(), "Idle");
  sm.speed = 1;
  sm.update(kDt);
  EXPECT_EQ(sm.currentStateName(), "Dead");
}

TEST(AnimatorStateMachine, ClipEventsFireOncePerLoop) {
  AnimatorStateMachine sm(prowler());
  std::vector<std::string> fired;
  sm.setEventCallback([&](const std::string& op) { fired.push_back(op); });

  run(sm, 0.45f);
  EXPECT_TRUE(fired.empty());
  run(sm, 0.1f);
  EXPECT_EQ(fired, std::vector<std::string>{"OnStep"});
  run(sm, 2.5f);  // up to 3.05 s: loops at 1.5 and 2.5 as well
  EXPECT_EQ(fired.size(), 3u);

  // Long steps: each loop's event still fires exactly once.
  fired.clear();
  sm.update(0.333f);  // 3.05 -> 3.383
  sm.update(0.333f);  // -> 3.716: passes 3.5
  sm.update(0.333f);  // -> 4.049
  sm.update(0.333f);  // -> 4.382
  sm.update(0.333f);  // -> 4.715: passes 4.5
  EXPECT_EQ(fired.size(), 2u);
  fired.clear();
  sm.update(2.0f);  // one step over two whole loops
  EXPECT_EQ(fired.size(), 2u);

  // A clip that does not loop fires its event once, however long the state lasts.
  AnimatorStateMachine once(load(R"({
    "states": [ { "name": "Roar", "clip": "roar", "length": 0.5,
                  "events": [ { "time": 0.0, "op": "Start" }, { "time": 0.25, "op": "Peak" } ] } ] })"));
  std::vector<std::string> seen;
  once.setEventCallback([&](const std::string& op) { seen.push_back(op); });
  run(once, 3.0f);
  EXPECT_EQ(seen, (std::vector<std::string>{"Start", "Peak"}));
}

// Degenerate clip lengths: a tiny one from data, a zero one from a controller built in code.
TEST(AnimatorStateMachine, TinyOrZeroClipLengthsStayFiniteAndBounded) {
  AnimatorStateMachine tiny(load(R"({
    "states": [ { "name": "Flick", "clip": "flick", "length": 1e-30, "loop": true,
                  "events": [ { "time": 0.0, "op": "Tick" } ] } ] })"));
  int ticks = 0;
  tiny.setEventCallback([&](const std::string&) { ++ticks; });
  tiny.update(kDt);
  EXPECT_GT(ticks, 0) << "the loops passed still fire";
  EXPECT_LE(ticks, 1001) << "but no more than the per-update bound";
  tiny.update(kDt);
  EXPECT_TRUE(std::isfinite(tiny.normalizedTime()));

  AnimatorController::State still;
  still.name = "Still";
  still.clip = "still";
  still.loop = true;  // length left at 0
  AnimatorController::Transition leave;
  leave.from = 0;
  leave.to = 1;
  leave.hasExitTime = true;
  leave.exitTime = 2;
  AnimatorController::State next;
  next.name = "Next";
  AnimatorStateMachine zero(std::make_shared<const AnimatorController>(
      "code", std::vector<AnimatorController::Parameter>{}, std::vector{still, next}, std::vector{leave}, 0));
  zero.update(kDt);
  EXPECT_TRUE(std::isfinite(zero.normalizedTime()));
  EXPECT_TRUE(zero.isName("Next")) << "a zero-length clip is over at once";
}

TEST(AnimatorStateMachine, EventCallbackMaySetParameters) {
  AnimatorStateMachine sm(prowler());
  int steps = 0;
  sm.setEventCallback([&](const std::string& op) {
    if (op == "OnStep") sm.setTrigger("death");
  });
  bool set = false;
  while (!set && steps++ < 100) {
    sm.update(kDt);
    sm.getBool("death", set);
  }
  ASSERT_TRUE(set);
  EXPECT_EQ(sm.currentStateName(), "Idle");  // set after this update's transition checks
  sm.update(kDt);
  EXPECT_EQ(sm.currentStateName(), "Dead");
}

TEST(AnimatorStateMachine, ConditionsCompareLikeTheirOps) {
  // One transition per op, each into its own state; the table says what a value should do.
  auto ctl = load(R"({
    "parameters": [ { "name": "f", "type": "float" }, { "name": "i", "type": "int" },
                    { "name": "b", "type": "bool" } ],
    "states": [ { "name": "Start" }, { "name": "Greater" }, { "name": "Less" }, { "name": "Equals" },
                { "name": "NotEquals" }, { "name": "True" }, { "name": "False" } ],
    "transitions": [
      { "from": "Start", "to": "Greater",   "conditions": [ { "param": "f", "op": "greater",   "value": 0.5 } ] },
      { "from": "Start", "to": "Less",      "conditions": [ { "param": "i", "op": "less",      "value": -2 } ] },
      { "from": "Start", "to": "Equals",    "conditions": [ { "param": "i", "op": "equals",    "value": 3 } ] },
      { "from": "Start", "to": "NotEquals", "conditions": [ { "param": "i", "op": "notEquals", "value": 0 },
                                                            { "param": "b", "op": "false" } ] },
      { "from": "Start", "to": "True",      "conditions": [ { "param": "b", "op": "true" },
                                                            { "param": "i", "op": "equals", "value": 0 } ] }
    ] })");
  struct Case {
    float f;
    int i;
    bool b;
    const char* expect;
  };
  const Case cases[] = {
      {0.5f, 0, false, "Start"},  // greater is strict
      {0.51f, 0, false, "Greater"}, {0, -2, true, "Start"}, {0, -3, true, "Less"}, {0, 3, false, "Equals"},
      {0, 7, false, "NotEquals"},   {0, 7, true, "Start"},  {0, 0, true, "True"},  {0, 0, false, "Start"},
  };
  for (const Case& c : cases) {
    AnimatorStateMachine sm(ctl);
    sm.setFloat("f", c.f);
    sm.setInt("i", c.i);
    sm.setBool("b", c.b);
    sm.update(kDt);
    EXPECT_EQ(sm.currentStateName(), c.expect) << "f=" << c.f << " i=" << c.i << " b=" << c.b;
  }
}

TEST(AnimatorStateMachine, LoopingExitTimeBelowOneIsCheckedOncePerLoop) {
  auto ctl = load(R"({
    "parameters": [ { "name": "go", "type": "bool" } ],
    "states": [ { "name": "Loop", "clip": "c", "length": 1.0, "loop": true }, { "name": "Out" } ],
    "transitions": [ { "from": "Loop", "to": "Out", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [ { "param": "go", "op": "true" } ] } ] })");
  AnimatorStateMachine sm(ctl);
  run(sm, 0.6f);  // passed 0.5 with go false
  sm.setBool("go", true);
  run(sm, 0.8f);  // up to 1.4: no crossing yet
  EXPECT_EQ(sm.currentStateName(), "Loop");
  run(sm, 0.15f);  // crosses 1.5
  EXPECT_EQ(sm.currentStateName(), "Out");
}

TEST(AnimatorStateMachine, ParametersByNameAndByHash) {
  AnimatorStateMachine sm(prowler());
  // FNV-1a, so ids are stable across builds and runs.
  EXPECT_EQ(AnimatorController::stringToHash(""), static_cast<int32_t>(0x811c9dc5u));
  EXPECT_EQ(AnimatorController::stringToHash("a"), static_cast<int32_t>(0xe40c292cu));
  const int32_t speedId = AnimatorController::stringToHash("Speed");
  EXPECT_EQ(sm.setFloat(speedId, 0.75f), AnimatorParamStatus::Ok);
  float f = 0;
  EXPECT_EQ(sm.getFloat("Speed", f), AnimatorParamStatus::Ok);
  EXPECT_FLOAT_EQ(f, 0.75f);

  bool grounded = false;
  EXPECT_EQ(sm.getBool("Grounded", grounded), AnimatorParamStatus::Ok);
  EXPECT_TRUE(grounded);  // default from the file

  EXPECT_EQ(sm.setFloat("Nope", 1), AnimatorParamStatus::Missing);
  EXPECT_EQ(sm.setFloat(AnimatorController::stringToHash("Nope"), 1), AnimatorParamStatus::Missing);
  EXPECT_EQ(sm.setInt("Speed", 1), AnimatorParamStatus::WrongType);
  EXPECT_EQ(sm.setTrigger("Grounded"), AnimatorParamStatus::WrongType);
  EXPECT_EQ(sm.getFloat("Speed", f), AnimatorParamStatus::Ok);
  EXPECT_FLOAT_EQ(f, 0.75f) << "a refused write changes nothing";

  sm.setInt("Stage", 4);
  sm.reset();
  int stage = -1;
  sm.getInt("Stage", stage);
  EXPECT_EQ(stage, 0);
}

TEST(AnimatorStateMachine, SpeedParameterScalesStateTime) {
  auto ctl = load(R"({
    "parameters": [ { "name": "MotionSpeed", "type": "float", "default": 1 } ],
    "states": [ { "name": "Run", "clip": "run", "length": 1.0, "loop": true, "speed": 2,
                  "speedParameter": "MotionSpeed" } ] })");
  AnimatorStateMachine sm(ctl);
  sm.setFloat("MotionSpeed", 0.5f);
  run(sm, 0.5f);
  EXPECT_NEAR(sm.normalizedTime(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace prowl
