// Object lifecycle and the frame order.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Drives a real engine through whole frames and checks the order in which component hooks run. A
// Recorder writes "label:hook" entries through the global journal pointer, which the fixture aims
// at its own events vector for the length of a test. take() empties that vector, so a check sees
// just what happened since the last take. Small behaviours defined beside their tests probe
// lookups during awake, an exception in a hook and objects made while a scene unloads.
std::vector<std::string>* journal = nullptr;

class Recorder : public Behaviour {
 public:
  static void describe(TypeBuilder<Recorder>& t) {
    t.name("Recorder");
    t.field("label", &Recorder::label);
    t.op("Ping", &Recorder::Ping);
  }
  std::string label = "r";
  void Ping() { note("ping"); }

 protected:
  void note(const std::string& what) {
    // TearDown clears journal before the fixture's members are destroyed, so a hook that runs
    // while the engine goes down finds null here and writes nothing.
    if (journal) journal->push_back(label + ":" + what);
  }
  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    journal = &events;
    // Scene text names component types as strings, so Recorder has to be registered before a test
    // loads a scene that uses it.
    engine.types().add<Recorder>();
  }
  void TearDown() override { journal = nullptr; }
  // Hands out the entries and empties the vector in place, so journal still points at the right
  // one.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  std::vector<std::string> events;
  Engine engine{test::testConfig()};
};

using Events = std::vector<std::string>;

TEST_F(LifecycleTest, SceneObjectsAwakeThenStartBeforeFirstUpdate) {
  test::loadScene(engine, R"({"objects":[
    {"name":"A","components":[{"type":"Recorder","label":"a"}],
     "children":[{"name":"B","components":[{"type":"Recorder","label":"b"}]}]}]})");
  // Loading alone runs awake and enable, as a pair for each object and the parent first; start
  // waits for a frame.
  EXPECT_EQ(take(), (Events{"a:awake", "a:enable", "b:awake", "b:enable"}));
  engine.frame();
  // Within a frame the hooks go phase by phase over both objects, not object by object.
  EXPECT_EQ(take(), (Events{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, ActivatingADeactivatedHierarchyAwakesOnceAndEnablesEachTime) {
  test::loadScene(engine, R"({"objects":[
    {"name":"A","active":false,"components":[{"type":"Recorder","label":"a"}],
     "children":[{"name":"B","components":[{"type":"Recorder","label":"b"}]}]}]})");
  // B is active itself but sits under the inactive A, so it stays asleep too.
  EXPECT_TRUE(take().empty());
  engine.frame();
  EXPECT_TRUE(take().empty());
  GameObject* a = engine.world().find("/A");
  ASSERT_NE(a, nullptr);
  a->setActive(true);
  EXPECT_EQ(take(), (Events{"a:awake", "a:enable", "b:awake", "b:enable"}));
  a->setActive(false);
  EXPECT_EQ(take(), (Events{"a:disable", "b:disable"}));
  a->setActive(true);
  EXPECT_EQ(take(), (Events{"a:enable", "b:enable"}));
  engine.frame();
  // No frame ran while the objects were active before this one, so start is still due, and comes
  // once although they were enabled twice.
  EXPECT_EQ(take(), (Events{"a:start", "b:start", "a:update", "b:update", "a:late", "b:late"}));
}

class Seeker : public Behaviour {
 public:
  static void describe(TypeBuilder<Seeker>& t) { t.name("Seeker"); }
  GameObject* found = nullptr;
  // Finds the camera only if every object of the scene exists, with its tag, before the first
  // awake runs.
  void awake() override { found = world().findWithTag("MainCamera"); }
};

TEST_F(LifecycleTest, AwakeFindsObjectsListedLaterInTheSceneFile) {
  engine.types().add<Seeker>();
  test::loadScene(engine, R"({"objects":[{"name":"Player","components":[{"type":"Seeker"}]},
                                          {"name":"Cam","tag":"MainCamera"}]})");
  EXPECT_EQ(engine.world().find("/Player")->getComponent<Seeker>()->found, engine.world().find("/Cam"));
}

TEST_F(LifecycleTest, DestroyHappensAtTheEndOfTheFrame) {
  GameObject& o = engine.world().createObject("O");
  o.addComponent<Recorder>()->label = "o";
  // addComponent has already run awake and enable, under the default label "r"; those entries are
  // dropped here.
  take();
  Ref<GameObject> ref(&o);
  engine.world().destroy(o);
  EXPECT_TRUE(ref);
  engine.frame();
  EXPECT_FALSE(ref);
  // The object still gets its whole last frame, first start included, before disable and destroy.
  EXPECT_EQ(take(), (Events{"o:start", "o:update", "o:late", "o:disable", "o:destroy"}));
}

TEST_F(LifecycleTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
  GameObject& o = engine.world().createObject("O");
  auto* r = o.addComponent<Recorder>();
  r->label = "o";
  class Thrower : public Behaviour {
   public:
    static void describe(TypeBuilder<Thrower>& t) { t.name("Thrower"); }
    // Never assigned, so the arrow in update throws and gives the test its exception.
    Ref<GameObject> target;
    void update() override { target->setActive(false); }
  };
  o.addComponent<Thrower>();
  take();
  engine.frame();
  EXPECT_TRUE(engine.log().contains("Exception in Thrower.update"));
  // "o:late" comes after the throw, on the same object, so the exception ended just the one hook.
  EXPECT_EQ(take(), (Events{"o:start", "o:update", "o:late"}));
}

// Leaving debris behind when destroyed is common; during a scene switch the debris must not
// outlive the scene it was made in, nor be left pointing at it.
class Debris : public Behaviour {
 public:
  static void describe(TypeBuilder<Debris>& t) { t.name("Debris"); }
  void onDestroy() override { world().createObject("Shard").addComponent<Recorder>()->label = "shard"; }
};

TEST_F(LifecycleTest, ObjectsMadeWhileASceneUnloadsGoWithIt) {
  engine.types().add<Debris>();
  test::loadScene(engine, R"({"objects":[{"name":"Rock","components":[{"type":"Debris"}]}]})", "One");
  // Unloading "One" destroys Rock, whose onDestroy makes the Shard in the middle of the switch.
  test::loadScene(engine, R"({"objects":[{"name":"Fresh"}]})", "Two");
  take();
  engine.frames(2);
  // The counter and the walk must agree; an object dropped from one but kept in the other would
  // show here.
  EXPECT_EQ(engine.world().objectCount(), engine.world().allObjects(true).size());
  for (GameObject* o : engine.world().allObjects(true)) EXPECT_EQ(o->scene(), &engine.world().activeScene());
  EXPECT_TRUE(take().empty());  // no orphan keeps running
}

}  // namespace
}  // namespace prowl
