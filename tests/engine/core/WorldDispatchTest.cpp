// Per-frame hooks walked from their own lists, and destruction that finds what it removes.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

std::vector<std::string>* journal = nullptr;
void note(const std::string& s) {
  if (journal) journal->push_back(s);
}

// Overrides update and lateUpdate; an optional action runs inside update.
class Ticker : public Behaviour {
 public:
  static void describe(TypeBuilder<Ticker>& t) { t.name("DispatchTicker"); }
  std::string label;
  std::function<void()> action;

 protected:
  void update() override {
    note(label);
    if (action) action();
  }
  void lateUpdate() override { note(label + ".late"); }
};

// Overrides fixedUpdate only.
class Stepper : public Behaviour {
 public:
  static void describe(TypeBuilder<Stepper>& t) { t.name("DispatchStepper"); }

 protected:
  void fixedUpdate() override { note(gameObject().name() + ".fixed"); }
};

class WorldDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &events; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> frame() {
    events.clear();
    engine.frame();
    return std::exchange(events, {});
  }
  Ticker& ticker(const std::string& label, Transform* parent = nullptr) {
    auto* t = engine.world().createObject(label, parent).addComponent<Ticker>();
    t->label = label;
    return *t;
  }

  std::vector<std::string> events;
  Engine engine{test::testConfig()};
};

using Events = std::vector<std::string>;

TEST_F(WorldDispatchTest, EachHookRunsInCreationOrderAndFollowsEveryChangeOfTheRunFlag) {
  Ticker& a = ticker("a");
  engine.world().createObject("s").addComponent<Stepper>();
  Ticker& b = ticker("b");
  GameObject& parent = engine.world().createObject("p");
  ticker("c", &parent.transform());
  Ticker& d = ticker("d");
  Ticker& e = ticker("e");
  e.setEnabled(false);
  // The fixed step comes before the first onStart.
  EXPECT_EQ(frame(), (Events{"a", "b", "c", "d", "a.late", "b.late", "c.late", "d.late"}));

  // Changes made by an earlier behaviour hold for the later ones in the same walk.
  a.action = [&] {
    b.setEnabled(false);
    parent.setActive(false);
    engine.world().destroyImmediate(d.gameObject());
    e.setEnabled(true);  // starts next frame: starts come before the updates
  };
  EXPECT_EQ(frame(), (Events{"s.fixed", "a", "a.late"}));
  a.action = nullptr;
  EXPECT_EQ(frame(), (Events{"s.fixed", "a", "e", "a.late", "e.late"}));

  b.setEnabled(true);
  parent.setActive(true);
  ticker("f");
  EXPECT_EQ(frame(), (Events{"s.fixed", "a", "b", "c", "e", "f", "a.late", "b.late", "c.late", "e.late", "f.late"}));
}

TEST_F(WorldDispatchTest, ObjectsThatDestroyThemselvesLeaveTheRestInOrderAndFindable) {
  std::vector<Ticker*> all;
  for (int i = 0; i < 40; ++i) all.push_back(&ticker("t" + std::to_string(i)));
  GameObject& child = engine.world().createObject("child", &all[3]->transform());
  for (int i = 0; i < 40; i += 2) {
    Ticker* t = all[static_cast<std::size_t>(i)];
    t->action = [this, t] {
      engine.world().destroy(t->gameObject());
      engine.world().destroy(t->gameObject());  // twice is once
    };
  }
  engine.world().destroy(child);                 // pending, then freed with nothing left to name it
  engine.world().destroy(all[3]->gameObject());  // its parent goes in the same frame
  engine.world().destroy(*all[5]);               // a component, then its object
  engine.world().destroy(all[5]->gameObject());
  all[7]->transform().setParent(&all[9]->transform());  // a root moved under another and back
  all[7]->transform().setParent(nullptr);
  frame();

  std::vector<std::string> names;
  for (GameObject* o : engine.world().allObjects()) names.push_back(o->name());
  Events expected;
  for (int i = 1; i < 40; i += 2)
    if (i != 3 && i != 5 && i != 7) expected.push_back("t" + std::to_string(i));
  expected.push_back("t7");  // a root again, at the end
  EXPECT_EQ(names, expected);
  EXPECT_EQ(engine.world().objectCount(), expected.size());
  EXPECT_NE(engine.world().find("/t39"), nullptr);
  EXPECT_EQ(engine.world().find("/t38"), nullptr);
  EXPECT_EQ(frame().size(), 2 * expected.size());  // every survivor updates once and late-updates once
}

}  // namespace
}  // namespace prowl
