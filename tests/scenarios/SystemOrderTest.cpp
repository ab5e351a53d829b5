// The installed systems run in the order of the one table, whatever order they were installed in.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "packages/tween/TweenSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Builds a fully installed engine and checks that order() rises strictly along systems(), so two
// systems sharing a place fail even though the list would still be sorted. A second engine then
// gets four systems added as store, audio, tween, input, the exact reverse of what is expected,
// and must still list them by their systemOrder values: the position comes from order(), not from
// the sequence of addSystem calls.
TEST(SystemOrderTest, EverySystemHasItsOwnPlaceAndTheInstallOrderDoesNotMatter) {
  Engine game(test::testConfig());
  installEngineModules(game);
  installGame(game);
  const auto& systems = game.systems();
  ASSERT_GT(systems.size(), 10u);
  for (std::size_t i = 1; i < systems.size(); ++i)
    EXPECT_LT(systems[i - 1]->order(), systems[i]->order()) << "systems " << i - 1 << " and " << i << " tie";

  Engine reversed(test::testConfig());
  reversed.addSystem<StoreSystem>();
  reversed.addSystem<AudioSystem>();
  reversed.addSystem<TweenSystem>();
  reversed.addSystem<InputSystem>();
  std::vector<int> orders;
  for (EngineSystem* s : reversed.systems()) orders.push_back(s->order());
  EXPECT_EQ(orders, (std::vector<int>{systemOrder::Input, systemOrder::Tween, systemOrder::Audio, systemOrder::Store}));
}

}  // namespace
}  // namespace prowl
