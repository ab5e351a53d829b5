// The seedable random source and scene-bindable events with run-time listeners.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Binding.h"

namespace prowl {
namespace {

// Checks the ranges and seeds of the random source, then events whose listeners change the list,
// throw, or destroy the event while it is being raised. The random test draws many values to catch
// the ends of a range. The event tests note calls in local variables that the listeners capture,
// and pass in a Log that receives the text of a listener's exception.
TEST(RandomTest, RangesAndSeeds) {
  Random r(42);
  bool sawMin = false, sawTop = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.range(1, 100);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 100);  // the upper bound is never drawn
    sawMin |= v == 1;
    sawTop |= v == 99;
    const float f = r.range(-2.0f, 3.0f);
    ASSERT_GE(f, -2.0f);
    ASSERT_LE(f, 3.0f);
    const glm::vec3 p = r.insideUnitSphere();
    ASSERT_LE(glm::dot(p, p), 1.0f);
  }
  // With 99 possible values and 20000 draws, missing either 1 or 99 by chance is practically
  // impossible.
  EXPECT_TRUE(sawMin && sawTop);
  EXPECT_EQ(r.range(5, 5), 5);
  // An empty or reversed range gives back its first argument.
  EXPECT_EQ(r.range(7, 3), 7);
  Random a(9), b(9), c(10);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 8; ++i) {
    sa.push_back(a.range(0, 1000));
    sb.push_back(b.range(0, 1000));
    sc.push_back(c.range(0, 1000));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
}

TEST(EventTest, ListenersAddRemoveAndMayChangeTheListWhileRaised) {
  Log log;
  Event<int> e;
  std::vector<std::string> calls;
  // Declared ahead and captured by reference, because the id exists only after the second listener
  // is added.
  int second = 0;
  const int first = e.addListener([&](int v) {
    calls.push_back("first " + std::to_string(v));
    e.removeListener(second);  // removed before its turn: it does not run this time
  });
  second = e.addListener([&](int v) { calls.push_back("second " + std::to_string(v)); });
  e.addListener([&](int) { throw std::runtime_error("boom"); });
  e.addListener([&](int v) { calls.push_back("last " + std::to_string(v)); });
  e.raise(log, 3);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "last 3"}));
  EXPECT_TRUE(log.contains("boom"));
  e.removeListener(first);
  calls.clear();
  e.raise(log, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"last 4"}));
  // The throwing listener and "last" remain; an exception does not remove a listener.
  EXPECT_EQ(e.listenerCount(), 2u);
}

TEST(EventTest, AListenerThatDestroysTheEventsOwnerEndsTheRaise) {
  Log log;
  auto owner = std::make_unique<Event<>>();
  int later = 0;
  // Frees the event in the middle of its own raise, so raise must notice this and return without
  // touching the event again.
  owner->addListener([&] { owner.reset(); });
  owner->addListener([&] { ++later; });
  owner->raise(log);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(later, 0);
}

}  // namespace
}  // namespace prowl
