// The Animator in a running scene: frame timing of state changes, clip events delivered by name,
// scaled time, and controllers refused with a clear message.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimModule.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Receives clip events and watches the animator on either side of the animation step.
class Hooks : public Behaviour {
 public:
  // The operation names are what clip events are matched against, and "Hooks" is the type name the
  // scene JSON uses. Renaming either here breaks the scene text or the delivery of events.
  static void describe(TypeBuilder<Hooks>& t) {
    t.name("Hooks");
    t.op("OnStep", &Hooks::OnStep);
    t.op("OnRoar", &Hooks::OnRoar);
  }
  void OnStep() { ++steps; }
  void OnRoar() { ++roars; }

  int steps = 0;
  int roars = 0;
  const char* triggerOnUpdate = nullptr;  // set once, in the next update
  // The current state's name as read before and after the animation step of the latest frame.
  std::string seenInUpdate, seenInLateUpdate;

 protected:
  // Sets the trigger before reading the name, so seenInUpdate also shows that setTrigger alone
  // does not change the state. Clearing the pointer keeps later frames from setting it again.
  void update() override {
    auto* a = getComponent<Animator>();
    if (triggerOnUpdate) {
      a->setTrigger(triggerOnUpdate);
      triggerOnUpdate = nullptr;
    }
    seenInUpdate = a->currentStateName();
  }
  void lateUpdate() override { seenInLateUpdate = getComponent<Animator>()->currentStateName(); }
};

// Has an OnStep too: events go to every component that has the operation.
class Echo : public Behaviour {
 public:
  static void describe(TypeBuilder<Echo>& t) {
    t.name("Echo");
    t.op("OnStep", &Echo::OnStep);
  }
  void OnStep() { ++steps; }
  int steps = 0;
};

// Both receivers sit on the same object as the Animator, which is where its clip events are
// delivered.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cat", "components": [
    {"type": "Animator", "controller": "test_prowler"}, {"type": "Hooks"}, {"type": "Echo"}]}]})";

// Loads one Cat running test_prowler for every test. The raw pointers belong to the engine's
// world, so they are good only while that scene stays loaded.
class AnimatorScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Animator, Hooks and Echo types have to be registered before the scene is loaded, since
    // the scene creates them by name.
    installAnim(engine);
    engine.types().add<Hooks>();
    engine.types().add<Echo>();
    test::loadScene(engine, kScene);
    cat = engine.world().find("/Cat");
    anim = cat->getComponent<Animator>();
    hooks = cat->getComponent<Hooks>();
  }

  Engine engine{test::testConfig()};
  GameObject* cat = nullptr;
  Animator* anim = nullptr;
  Hooks* hooks = nullptr;
};

TEST_F(AnimatorScene, StateChangesAtTheNextAnimatorStepThenExitTimeReturns) {
  ASSERT_TRUE(anim->hasController());
  engine.frame();
  // Handed to the hook instead of set here, so that the trigger is raised inside update and a
  // single frame covers update, animation step and lateUpdate in turn.
  hooks->triggerOnUpdate = "Howl";
  engine.frame();
  // The trigger was set in update: the state still read the old one there, and after the
  // animation step the 0.25 s blend has begun with the source still current.
  EXPECT_EQ(hooks->seenInUpdate, "Idle");
  EXPECT_EQ(hooks->seenInLateUpdate, "Idle");
  EXPECT_TRUE(anim->isInTransition());
  // The trigger is used up when the blend starts, not when it ends.
  EXPECT_FALSE(anim->getBool("Howl"));

  // 0.3 s outlasts the 0.25 s blend, after which Howling becomes the current state.
  engine.run(0.3f);
  EXPECT_TRUE(anim->isName("Howling"));
  EXPECT_FLOAT_EQ(anim->currentClipLength(), 2.0f);
  // Howling's time already runs during the blend into it, so it reaches 2.0 s about 2.0 s after
  // the blend began. The blend back ends near 2.25 s, and 0.3 + 2.1 = 2.4 s lies past that.
  engine.run(2.1f);  // exit time 1.0 of the 2 s clip, then the blend back
  EXPECT_TRUE(anim->isName("Idle"));
  EXPECT_EQ(hooks->roars, 1);

  // Without a blend the new state is current right after the animation step of that frame.
  hooks->triggerOnUpdate = "death";
  engine.frame();
  EXPECT_EQ(hooks->seenInUpdate, "Idle");
  EXPECT_EQ(hooks->seenInLateUpdate, "Dead");
  EXPECT_FLOAT_EQ(anim->currentClipLength(), 1.5f);
}

TEST_F(AnimatorScene, ClipEventsReachEveryComponentOncePerLoop) {
  engine.run(3.0f);
  EXPECT_EQ(hooks->steps, 3);  // at 0.5, 1.5, 2.5 s
  EXPECT_EQ(cat->getComponent<Echo>()->steps, 3);
}

TEST_F(AnimatorScene, StandsStillAtTimeScaleZero) {
  // Stops short of the OnStep event at 0.5 s, so the step count is still 0 when time is frozen.
  engine.run(0.3f);
  const float t = anim->normalizedTime();
  engine.time().timeScale = 0;
  anim->setTrigger("death");
  // At normal speed these 2 s would carry Idle from 0.3 to 2.3 s, past the events at 0.5 and 1.5
  // s, and would fire the death transition.
  engine.run(2.0f);
  EXPECT_FLOAT_EQ(anim->normalizedTime(), t);
  EXPECT_TRUE(anim->isName("Idle"));
  EXPECT_EQ(hooks->steps, 0);
  EXPECT_TRUE(anim->getBool("death")) << "the trigger waits for time to move";

  engine.time().timeScale = 1;
  // One frame is enough because the transition to Dead has no blend.
  engine.frame();
  EXPECT_TRUE(anim->isName("Dead"));
}

TEST_F(AnimatorScene, ParametersByIdAndUnknownOnesComplainOnce) {
  const int32_t speed = Animator::stringToHash("Speed");
  anim->setFloat(speed, 0.8f);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.8f);
  // Speed 0.8 starts the move from Idle to Walk. The source stays current while blending, so
  // isName("Walk") also shows that the blend is over within 0.2 s.
  engine.run(0.2f);
  EXPECT_TRUE(anim->isName("Walk"));

  // test_prowler has no MotionSpeed parameter. Five writes must leave one log line, or a script
  // setting it each frame would flood the log.
  for (int i = 0; i < 5; ++i) anim->setFloat("MotionSpeed", 1.0f);
  // Speed is a float, so the integer write is refused and 0.8 must survive it.
  anim->setInt("Speed", 2);
  EXPECT_EQ(engine.log().count("\"MotionSpeed\" does not exist"), 1u);
  EXPECT_EQ(engine.log().count("\"Speed\" is of another type"), 1u);
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.8f);
}

TEST_F(AnimatorScene, ReEnablingStartsOverUnlessAskedToKeepState) {
  anim->setTrigger("death");
  engine.frame();
  ASSERT_TRUE(anim->isName("Dead"));
  // Moves a parameter off its default, so the test can tell that parameters are reset along with
  // the state.
  anim->setFloat("Speed", 0.5f);
  cat->setActive(false);
  engine.frame();
  cat->setActive(true);
  // No frame runs between setActive(true) and this check, so the state must already be reset when
  // that call returns.
  EXPECT_TRUE(anim->isName("Idle"));
  EXPECT_FLOAT_EQ(anim->getFloat("Speed"), 0.0f);

  anim->keepStateOnDisable = true;
  anim->setTrigger("death");
  engine.frame();
  // This half switches the component off and on, where the first half switched the whole object.
  // With keepStateOnDisable set, Dead must survive.
  anim->setEnabled(false);
  anim->setEnabled(true);
  EXPECT_TRUE(anim->isName("Dead"));
}

// The controller data may be shared, but a trigger set on the copy must not reach the original, so
// each Animator needs its own state and parameters.
TEST_F(AnimatorScene, CopiesRunTheirOwnState) {
  GameObject& copy = engine.world().instantiate(*cat);
  Animator* other = copy.getComponent<Animator>();
  ASSERT_NE(other, anim);
  ASSERT_TRUE(other->hasController());
  other->setTrigger("death");
  engine.frame();
  EXPECT_TRUE(other->isName("Dead"));
  EXPECT_TRUE(anim->isName("Idle"));
}

TEST_F(AnimatorScene, EventWithoutReceiverIsReportedOnce) {
  test::loadScene(engine, R"({"objects": [{"name": "Lone", "components": [
    {"type": "Animator", "controller": "test_prowler"}]}]})",
                  "Lone");
  // Three seconds pass the event at 0.5, 1.5 and 2.5 s, yet one report is expected.
  engine.run(3.0f);
  EXPECT_EQ(engine.log().count("Animation event 'OnStep' on /Lone has no receiver"), 1u);
}

// Clip-event receivers that pull the rug from under the animator firing them.
class Disruptor : public Behaviour {
 public:
  static void describe(TypeBuilder<Disruptor>& t) {
    t.name("Disruptor");
    t.op("OnStep", &Disruptor::OnStep);
  }
  // Counts first, so the call is recorded even though the next lines may replace the state machine
  // that made it or deactivate the object.
  void OnStep() {
    ++steps;
    if (swapTo) getComponent<Animator>()->setController(swapTo);
    if (deactivate) gameObject().setActive(false);
  }
  const char* swapTo = nullptr;
  bool deactivate = false;
  int steps = 0;
};

TEST_F(AnimatorScene, EventReceiverMaySwapControllerOrDeactivateItsObject) {
  engine.types().add<Disruptor>();
  // Takes the place of the fixture's scene: the animator count of 0 further down holds only with
  // Cat gone. Do not use cat, anim or hooks from here on.
  test::loadScene(engine, R"({"objects": [{"name": "Swap", "components": [
    {"type": "Animator", "controller": "test_prowler"}, {"type": "Disruptor"}]}]})",
                  "Swap");
  GameObject* obj = engine.world().find("/Swap");
  auto* d = obj->getComponent<Disruptor>();
  auto* a = obj->getComponent<Animator>();
  // Reloading the controller replaces the state machine that is delivering the event.
  d->swapTo = "test_prowler";
  // The event at 0.5 s swaps the controller, and the new machine then gets about 0.1 s of its 1 s
  // clip. That puts normalizedTime near 0.1 and leaves its own first event still ahead.
  engine.run(0.6f);
  EXPECT_EQ(d->steps, 1);
  ASSERT_TRUE(a->hasController());
  EXPECT_TRUE(a->isName("Idle"));
  EXPECT_LT(a->normalizedTime(), 0.2f) << "the new machine starts from its default state";

  // Without this the next OnStep would reload the controller again as well as deactivating the
  // object.
  d->swapTo = nullptr;
  d->deactivate = true;
  // The new machine needs about 0.4 s more to reach its event, which makes the second step. The
  // object is then inactive for the rest of the run.
  engine.run(1.0f);
  EXPECT_EQ(d->steps, 2);
  EXPECT_FALSE(obj->activeSelf());
  EXPECT_EQ(engine.system<AnimationSystem>()->animatorCount(), 0u) << "an inactive animator is not advanced";
  obj->setActive(true);
  // Has to be cleared before the next event, or the object would switch itself off again.
  d->deactivate = false;
  // Re-enabling starts the state over, so one second from 0 passes the event at 0.5 s once and
  // gives the third step.
  engine.run(1.0f);
  EXPECT_EQ(d->steps, 3);
}

// A scene naming a bad controller is refused with the controller's file and place; one set at run time
// is logged and leaves a harmless animator.
class BadControllers : public ::testing::Test {
 protected:
  // Writes the broken controllers into a temporary assets folder and points the engine's
  // configuration there, so that no bad file has to live among the shipped assets.
  void SetUp() override {
    assets = std::filesystem::temp_directory_path() /
             ("prowl-anim-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(assets / "animators");
    write("missing_state", R"({ "states": [ { "name": "Idle" } ],
      "transitions": [ { "from": "Idle", "to": "Run", "hasExitTime": true } ] })");
    write("missing_param", R"({ "states": [ { "name": "Idle" }, { "name": "Run" } ],
      "transitions": [ { "from": "Idle", "to": "Run", "conditions": [ { "param": "Speed", "op": "greater", "value": 1 } ] } ] })");
    EngineConfig c = test::testConfig();
    c.assetsDir = assets;
    engine = std::make_unique<Engine>(c);
    installAnim(*engine);
  }
  // Destroys the engine before deleting the folder it was configured to read from.
  void TearDown() override {
    engine.reset();
    std::filesystem::remove_all(assets);
  }
  void write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before anything loads it.
    std::ofstream(assets / "animators" / (name + ".json")) << text;
  }
  // A refused controller makes loadScene throw, so the return is reached only when the scene was
  // accepted.
  Animator* load(const std::string& controller) {
    test::loadScene(*engine, R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": ")" +
                                 controller + R"("}]}]})");
    return engine->world().find("/A")->getComponent<Animator>();
  }

  std::filesystem::path assets;
  std::unique_ptr<Engine> engine;
};

TEST_F(BadControllers, AreRefusedNamingFileAndPlace) {
  struct Case {
    const char* controller;
    const char* message;
    // Differs from message for no_such_file: with no scene field to blame at run time, the log
    // names the controller file itself.
    const char* logged;  // when set at run time
  };
  const Case cases[] = {
      {"missing_state",
       "animators/missing_state.json: at /transitions/0/to: expected the name of a state (no state \"Run\")",
       "animators/missing_state.json: at /transitions/0/to"},
      {"missing_param", "animators/missing_param.json: at /transitions/0/conditions/0/param",
       "animators/missing_param.json: at /transitions/0/conditions/0/param"},
      // A missing controller is the fault of the scene field that names it.
      {"no_such_file",
       "scenes/Inline.json: at /objects/0/components/0/controller: expected an existing animator controller",
       "animators/no_such_file.json"},
      {"../scenes/x", "a controller name of letters", "a controller name of letters"},
  };
  // All cases use the same engine, so a refused scene must also leave it fit to load the next one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    try {
      load(c.controller);
      ADD_FAILURE() << "scene accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    // The refusal must not leave a half-built object behind in the world.
    EXPECT_EQ(engine->world().find("/A"), nullptr);
  }
  // An Animator with no controller field is accepted by the scene and simply starts without one.
  test::loadScene(*engine, R"({"objects": [{"name": "B", "components": [{"type": "Animator"}]}]})");
  Animator* a = engine->world().find("/B")->getComponent<Animator>();
  for (const Case& c : cases) {
    // Must return normally, unlike the scene load above, which throws for the same name.
    a->setController(c.controller);
    EXPECT_FALSE(a->hasController());
    EXPECT_TRUE(engine->log().contains(c.logged)) << c.controller;
    // Game code may go on using an animator whose controller failed. Setting a trigger and running
    // a frame must do no harm, and the getters answer with an empty name and length 0.
    a->setTrigger("Run");
    engine->frame();
    EXPECT_EQ(a->currentStateName(), "");
    EXPECT_FLOAT_EQ(a->currentClipLength(), 0.0f);
  }
}

}  // namespace
}  // namespace prowl
