// Timed sequences: waits in scaled and real time, several pending, stopped on deactivation.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Starts coroutine sequences on a behaviour and checks the frame in which each one resumes. The
// sequences call mark(), which stores a name with the engine's current frame count, and the
// fixture's frameOf() reads that number back. Expected frames follow from a step of 1/60 s,
// counted from the frame in which the sequence was started. The counts of running and pending
// sequences show that finished or stopped ones leave nothing behind.
class Waiter : public Behaviour {
 public:
  static void describe(TypeBuilder<Waiter>& t) {
    t.name("Waiter");
    t.op("Mark", &Waiter::Mark);
  }
  std::vector<std::pair<std::string, long>> marks;
  void mark(const std::string& m) { marks.emplace_back(m, engine().time().frameCount); }
  void Mark() { mark("invoked"); }

  // name is taken by value so that the coroutine keeps its own copy; a reference to the caller's
  // temporary would dangle after the first wait.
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
    // The parent goes on in the same frame in which the child ends, not one later.
    co_await child();
    mark("parent");
  }
  SequenceHandle self;
  Sequence stopsItself() {
    // The body begins to run inside start(), before the test has stored the returned handle in
    // self; this wait lets the assignment happen first.
    co_await nextFrame();
    stop(self);
    // The running body is not cut off by stop(); it gets as far as this wait and is not resumed
    // from it.
    co_await nextFrame();
    mark("after-stop");
  }
  Sequence everyEndOfFrame() {
    // Has no end of its own, so it runs until it is stopped from outside.
    for (;;) {
      co_await endOfFrame();
      mark("eof");
    }
  }
  bool ready = false;
  Sequence waitsForReady() {
    co_await until([this] { return ready; });
    mark("ready");
  }
  Sequence destroysItsObjectAtOnce() {
    co_await nextFrame();
    world().destroyImmediate(gameObject());
    co_await nextFrame();  // never resumes: the owner is gone
  }
};

class SequenceTest : public ::testing::Test {
 protected:
  Engine engine{test::testConfig()};
  // obj and w refer to things the engine owns, and members are initialised in declaration order,
  // so engine has to stay above them.
  GameObject& obj = engine.world().createObject("W");
  Waiter& w = *obj.addComponent<Waiter>();
  long frameOf(const std::string& name) {
    for (auto& [m, f] : w.marks)
      if (m == name) return f;
    // No frame has this number, so -1 means the mark was never made; a name marked several times
    // gives its earliest frame.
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
  // 0.05 s is 3 frames, so the wait begun in frame 1 ends in frame 4 even at time scale 0.
  EXPECT_EQ(frameOf("real"), 4);
  engine.time().timeScale = 1;
  engine.frames(4);
  // Frame 11 was the last one at scale 0; the 3 frames of scaled time still needed end in frame
  // 14.
  EXPECT_EQ(frameOf("scaled"), 14);
}

TEST_F(SequenceTest, SeveralPendingAndNested) {
  engine.frame();
  w.start(w.scaled(0.2f, "late"));
  w.start(w.scaled(0.05f, "early"));
  w.start(w.parent());
  w.start(w.frames());
  // A sequence runs up to its first wait before start() returns, so no further frame was needed.
  EXPECT_EQ(frameOf("f0"), 1);
  engine.frames(15);
  EXPECT_EQ(frameOf("f1"), 2);
  EXPECT_EQ(frameOf("eof"), 2);
  EXPECT_EQ(frameOf("early"), 4);
  EXPECT_EQ(frameOf("child"), 4);
  EXPECT_EQ(frameOf("parent"), 4);
  // 0.2 s is 12 frames after frame 1; the 0.05 s waits above take 3 and end in frame 4.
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
  // Off and on again with no frame between: deactivation itself drops the sequence and the delayed
  // call, and reactivation does not bring them back.
  obj.setActive(false);
  obj.setActive(true);
  engine.frames(10);
  EXPECT_EQ(frameOf("b"), -1);
  EXPECT_EQ(frameOf("invoked"), -1);
  EXPECT_EQ(engine.sequences().pending(), 0u);
}

class Quitter : public Behaviour {
 public:
  static void describe(TypeBuilder<Quitter>& t) { t.name("Quitter"); }
  bool afterChild = false;
  Sequence child() {
    co_await nextFrame();
    gameObject().setActive(false);  // stops the whole nest while the child runs
  }
  Sequence parent() {
    co_await child();
    afterChild = true;
  }
};

TEST_F(SequenceTest, ANestStoppedFromInsideItsChildDoesNotGoOnInTheParent) {
  engine.frame();
  auto* q = engine.world().createObject("Q").addComponent<Quitter>();
  q->start(q->parent());
  engine.frames(3);
  // The child reaches its normal end just after stopping the nest, and that end must not resume
  // the waiting parent.
  EXPECT_FALSE(q->afterChild);
  EXPECT_EQ(q->runningSequences(), 0u);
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
  // An unknown name is reported by invoke itself, as no frame has run since the call.
  EXPECT_TRUE(engine.log().contains("NoSuchOp"));
}

TEST_F(SequenceTest, StoppingFromInsideAndWithNestedChildren) {
  engine.frame();
  w.self = w.start(w.stopsItself());
  SequenceHandle nest = w.start(w.parent());
  w.start(w.everyEndOfFrame());
  engine.frame();                               // frame 2
  w.stop(nest);                                 // its child is the one waiting
  EXPECT_EQ(engine.sequences().pending(), 1u);  // only the end-of-frame loop
  EXPECT_EQ(w.runningSequences(), 1u);
  engine.frames(5);
  EXPECT_EQ(frameOf("after-stop"), -1);
  EXPECT_EQ(frameOf("child"), -1);
  long eofs = 0;
  for (auto& [m, f] : w.marks) eofs += m == "eof";
  EXPECT_EQ(eofs, 6);  // once at the end of each of the six frames since it started
  w.stopAllSequences();
  EXPECT_EQ(engine.sequences().pending(), 0u);
}

TEST_F(SequenceTest, UntilResumesTheFrameAfterItsConditionHolds) {
  engine.frame();
  w.start(w.waitsForReady());
  engine.frames(3);
  EXPECT_EQ(frameOf("ready"), -1);
  w.ready = true;
  engine.frame();
  // ready is set between frames 4 and 5, and frame 5 is the first to see it.
  EXPECT_EQ(frameOf("ready"), 5);
}

// The owner goes while its sequence runs; the sequence must end without touching it again
// (this one shows under valgrind or a sanitizer).
TEST_F(SequenceTest, SequenceThatDestroysItsOwnObjectAtOnceEndsCleanly) {
  engine.frame();
  Ref<GameObject> ref(&obj);
  w.start(w.destroysItsObjectAtOnce());
  engine.frames(3);
  // obj and w dangle from frame 2 on, so the checks use only ref and the engine.
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.sequences().pending(), 0u);
}

}  // namespace
}  // namespace prowl
