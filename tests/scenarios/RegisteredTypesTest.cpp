// Every component type of the engine, the packages and the game loads from a bare scene entry with
// the values it is made with: defaults have one source, the in-class initialisers.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

TEST(RegisteredTypesTest, EveryTypeLoadsWithTheValuesItIsMadeWith) {
  Engine game(test::testConfig());
  installEngineModules(game);
  installGame(game);
  for (const char* name : {"Text", "TouchLookPad", "GameManager"})  // one of each layer is walked
    ASSERT_TRUE(game.types().find(name)) << name;
  EXPECT_EQ(test::defaultsThatDiffer(game), std::vector<std::string>{});
}

}  // namespace
}  // namespace prowl
