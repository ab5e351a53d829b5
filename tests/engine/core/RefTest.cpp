// Checked references: empty once their target ends, even when a new object takes the old one's slot.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

TEST(RefTest, EmptyOnceTheTargetEndsEvenWhenItsSlotIsReused) {
  Engine engine(test::testConfig());
  GameObject& old = engine.world().createObject("Old");
  Ref<GameObject> toOld(&old);
  Ref<Transform> toOldTransform(&old.transform());
  const std::weak_ptr<void> life = old.lifetime();
  engine.world().destroyImmediate(old);
  engine.frame();  // the memory goes at the end of the frame's flush
  EXPECT_FALSE(toOld);
  EXPECT_FALSE(toOldTransform);
  EXPECT_TRUE(life.expired());
  EXPECT_THROW(toOld->name(), MissingReferenceError);

  // New objects take the freed slots (and possibly the freed memory); the old references stay empty.
  std::vector<Ref<GameObject>> fresh;
  for (int i = 0; i < 4; ++i) fresh.emplace_back(&engine.world().createObject("New"));
  EXPECT_FALSE(toOld);
  EXPECT_FALSE(toOldTransform);
  for (const auto& r : fresh) EXPECT_TRUE(r);
  Ref<GameObject> copy = fresh.front();
  engine.world().destroy(*fresh.front());
  engine.frame();
  EXPECT_FALSE(copy);
  EXPECT_TRUE(fresh.back());
}

}  // namespace
}  // namespace prowl
