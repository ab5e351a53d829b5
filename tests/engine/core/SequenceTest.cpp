// Timed sequences: waits in scaled and real time, several pending, stopped on deactivation.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

class Waiter : public Behaviour {
 public:
  static void describe(TypeBuilder<Waiter>& t) {
    t.name("Waiter");
    t.op("Mark", &Waiter::Mark);
  }
  std::vector<std::pair<std::string, long>> marks;
  void mark(const std::string& m) { marks.emplace_back(m, engine().time().frameCount); }
  void Mark() { mark("invoked"); }

  Sequence scaled(float s, std::string name) {
    co_await seconds(s);
    mark(name);
  }
  Sequence real(float s) {
    co_await realtime(s);
    mark("real");
  }
  Sequence frames() {
    mark("f0");
    co_await nextFrame();
    mark("f1");
    co_await endOfFrame();
    mark("eof");
  }
  Sequence child() {
    co_await seconds(0.05f);
    mark("child");
  }
  Sequence parent() {
    co_await child();
    mark("parent");
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  Engine engine{test::testConfig()};
  GameObject& obj = engine.world().createObject("W");
  Waiter& w = *obj.addComponent<Waiter>();
  long frameOf(const std::string& name) {
    for (auto& [m, f] : w.marks)
      if (m == name) return f;
    return -1;
  }
};

TEST_F(SequenceTest, ScaledWaitResumesAtTheFirstFrameWithEnoughTime) {
  engine.frame();                // frame 1: start
  w.start(w.scaled(0.1f, "a"));  // 0.1 s at 1/60 s a frame: 6 frames later
  engine.frames(10);
  EXPECT_EQ(frameOf("a"), 7);
}

TEST_F(SequenceTest, ZeroWaitResumesNextFrameNotTheSame) {
  engine.frame();
  w.start(w.scaled(0, "zero"));
  EXPECT_EQ(frameOf("zero"), -1);
  engine.frame();
  EXPECT_EQ(frameOf("zero"), 2);
}

TEST_F(SequenceTest, TimeScaleZeroHoldsScaledWaitsButNotRealtime) {
  engine.frame();
  engine.time().timeScale = 0;
  w.start(w.scaled(0.05f, "scaled"));
  w.start(w.real(0.05f));
  engine.frames(10);
  EXPECT_EQ(frameOf("scaled"), -1);
  EXPECT_EQ(frameOf("real"), 4);
  engine.time().timeScale = 1;
  engine.frames(4);
  EXPECT_EQ(frameOf("scaled"), 14);
}

TEST_F(SequenceTest, SeveralPendingAndNested) {
  engine.frame();
  w.start(w.scaled(0.2f, "late"));
  w.start(w.scaled(0.05f, "early"));
  w.start(w.parent());
  w.start(w.frames());
  EXPECT_EQ(frameOf("f0"), 1);
  engine.frames(15);
  EXPECT_EQ(frameOf("f1"), 2);
  EXPECT_EQ(frameOf("eof"), 2);
  EXPECT_EQ(frameOf("early"), 4);
  EXPECT_EQ(frameOf("child"), 4);
  EXPECT_EQ(frameOf("parent"), 4);
  EXPECT_EQ(frameOf("late"), 13);
  EXPECT_EQ(w.runningSequences(), 0u);
}

TEST_F(SequenceTest, DeactivationStopsSequencesAndDisablingDoesNot) {
  engine.frame();
  w.start(w.scaled(0.05f, "a"));
  w.setEnabled(false);
  engine.frames(5);
  EXPECT_EQ(frameOf("a"), 4);
  w.setEnabled(true);
  w.start(w.scaled(0.05f, "b"));
  w.invoke("Mark", 0.05f);
  obj.setActive(false);
  obj.setActive(true);
  engine.frames(10);
  EXPECT_EQ(frameOf("b"), -1);
  EXPECT_EQ(frameOf("invoked"), -1);
  EXPECT_EQ(engine.sequences().pending(), 0u);
}

TEST_F(SequenceTest, StartOnInactiveObjectLogsAndDoesNothing) {
  obj.setActive(false);
  w.start(w.scaled(0, "never"));
  EXPECT_TRUE(engine.log().contains("inactive"));
  engine.frames(3);
  EXPECT_EQ(frameOf("never"), -1);
}

TEST_F(SequenceTest, DelayedCallByName) {
  engine.frame();
  w.invoke("Mark", 0.1f);
  engine.frames(10);
  EXPECT_EQ(frameOf("invoked"), 7);
  w.invoke("NoSuchOp", 0.1f);
  EXPECT_TRUE(engine.log().contains("NoSuchOp"));
}

}  // namespace
}  // namespace prowl
