// The coin flight: a pool made at creation, as many coins in flight as are idle, scattered starts,
// flight times within their range, and coins back in the pool where they landed.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/play/CoinsManager.h"
#include "tests/game/play/GameManagerFixture.h"

namespace prowl::test {
namespace {

class CoinFlight : public HuntTest {
 protected:
  void loadCoins(int maxCoins, int amount) {
    HuntOptions options;
    options.maxCoins = maxCoins;
    options.coinAmount = amount;
    load(1, options);
    gm().ObjectiveOkButton();  // game time runs
  }
  CoinsManager& coins() { return *CoinsManager::instance; }
  std::vector<GameObject*> flying() {
    std::vector<GameObject*> out;
    for (Transform* c : object("/Coins").transform().children())
      if (c->gameObject().activeSelf()) out.push_back(&c->gameObject());
    return out;
  }
};

TEST_F(CoinFlight, AnAmountAboveThePoolFliesOnlyThePool) {
  loadCoins(3, 5);
  EXPECT_EQ(object("/Coins").transform().childCount(), 3u);
  EXPECT_EQ(coins().idleCoins(), 3u);
  coins().AddCoins({0, 0, 0}, {0, 10, 0});
  EXPECT_EQ(flying().size(), 3u);
  EXPECT_EQ(coins().idleCoins(), 0u);
  EXPECT_EQ(plays("moving_coin"), 3u);
  for (GameObject* coin : flying()) {
    const glm::vec3 p = coin->transform().position();
    EXPECT_LE(std::abs(p.x), 0.5f) << "scattered within the spread";
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
  }

  engine.run(0.3f);
  coins().AddCoins({0, 0, 0}, {0, 10, 0});
  EXPECT_EQ(flying().size(), 3u) << "a flight while all are in the air launches none";
  EXPECT_EQ(plays("moving_coin"), 3u);

  engine.run(0.25f);  // 0.55 s: shorter than any flight
  EXPECT_EQ(flying().size(), 3u);
  engine.run(0.5f);  // 1.05 s: longer than any flight
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(coins().idleCoins(), 3u);
  for (Transform* c : object("/Coins").transform().children())
    EXPECT_NEAR(glm::distance(c->position(), glm::vec3(0, 10, 0)), 0, 1e-4) << "landed on the target";
}

TEST_F(CoinFlight, LandedCoinsFlyAgain) {
  loadCoins(2, 2);
  coins().AddCoins({0, 0, 0}, {5, 0, 0});
  engine.run(1.1f);
  coins().AddCoins({0, 0, 0}, {5, 0, 0});
  EXPECT_EQ(flying().size(), 2u);
  EXPECT_EQ(plays("moving_coin"), 4u);
}

TEST_F(CoinFlight, AnEmptyPoolIsSilentAndInvisible) {
  loadCoins(0, 4);
  coins().AddCoins({0, 0, 0}, {5, 0, 0});
  EXPECT_TRUE(flying().empty());
  EXPECT_EQ(plays("moving_coin"), 0u);
}

}  // namespace
}  // namespace prowl::test
