// Systems found by type: the installed one, one asked for by a base type, and none.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

class Clock : public EngineSystem {};
class Radio : public EngineSystem {};
class LoudRadio : public Radio {};

TEST(SystemLookupTest, ExactBaseAndMissingTypes) {
  Engine engine(test::testConfig());
  EXPECT_EQ(engine.system<Clock>(), nullptr);
  EXPECT_THROW(engine.require<Clock>(), std::logic_error);
  Clock& clock = engine.addSystem<Clock>();  // added after a lookup that found nothing
  EXPECT_EQ(engine.system<Clock>(), &clock);
  LoudRadio& radio = engine.addSystem<LoudRadio>();
  EXPECT_EQ(engine.system<Radio>(), &radio);  // by its base
  EXPECT_EQ(engine.system<Radio>(), &radio);  // and again, from the table
  EXPECT_EQ(&engine.require<LoudRadio>(), &radio);
  EXPECT_EQ(engine.system<Clock>(), &clock);
}

}  // namespace
}  // namespace prowl
