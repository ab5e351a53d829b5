// The keys table: names and types of the fixed keys, the ownership key, the unlock rule, the coin
// total and the special-hunt threshold, on a real store.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <string>

#include "engine/store/Store.h"
#include "game/play/PrefKeys.h"

namespace prowl {
namespace {

TEST(PrefKeys, FixedKeysHaveTheirNamesAndOneTypeEach) {
  const std::set<std::string> expected = {"level",   "UnlockedLevel", "TotalEarning", "SelectedAnimal", "Sound",
                                          "Quality", "specialmode",   "RateUs",       "GDPRShown"};
  std::set<std::string> names;
  for (const auto& e : PrefKeys::table()) names.insert(std::string(e.name));
  EXPECT_EQ(names, expected);

  // Writing each key through its typed handle leaves the type the table gives for it.
  Store store;
  PrefKeys::kLevel.set(store, 3);
  PrefKeys::kUnlockedLevel.set(store, 3);
  PrefKeys::kTotalEarning.set(store, 3);
  PrefKeys::kSelectedAnimal.set(store, 3);
  PrefKeys::kSound.set(store, 0.5f);
  PrefKeys::kQuality.set(store, 3);
  PrefKeys::kSpecialMode.set(store, 1);
  PrefKeys::kRateUs.set(store, 1);
  PrefKeys::kGDPRShown.set(store, 1);
  const auto entries = store.entries();
  for (const auto& e : PrefKeys::table()) {
    auto it = entries.find(std::string(e.name));
    ASSERT_NE(it, entries.end()) << e.name;
    EXPECT_EQ(it->second.type, e.type) << e.name;
  }
  EXPECT_FLOAT_EQ(PrefKeys::kSound.get(store), 0.5f);
}

TEST(PrefKeys, AbsentKeysReadZero) {
  const Store store;
  EXPECT_EQ(PrefKeys::kLevel.get(store), 0);
  EXPECT_EQ(PrefKeys::kGDPRShown.get(store), 0);
  EXPECT_EQ(PrefKeys::kSound.get(store), 0.0f);
  EXPECT_EQ(PrefKeys::AnimalStatus(4).get(store), 0);
}

TEST(PrefKeys, OwnershipKeyIsThePrefixAndTheDecimalIndex) {
  EXPECT_EQ(PrefKeys::AnimalStatus(0).name(), "AnimalStatus0");
  EXPECT_EQ(PrefKeys::AnimalStatus(2).name(), "AnimalStatus2");
  EXPECT_EQ(PrefKeys::AnimalStatus(12).name(), "AnimalStatus12");
  EXPECT_EQ(PrefKeys::AnimalStatus(100).name(), "AnimalStatus100");
  EXPECT_THROW(PrefKeys::AnimalStatus(-1), std::invalid_argument);

  Store store;
  PrefKeys::AnimalStatus(1).set(store, 1);
  EXPECT_EQ(store.getInt("AnimalStatus1"), 1);
  EXPECT_EQ(PrefKeys::AnimalStatus(10).get(store), 0) << "index 10 is not index 1 followed by a 0";
}

TEST(PrefKeys, UnlockRule) {
  struct Case {
    int unlocked, level, completedIndex, expected;
  };
  const Case cases[] = {
      {4, 4, 3, 5},      // the highest open level completed
      {20, 20, 19, 21},  // no upper clamp
      {7, 3, 2, 7},      // replaying an older level
      {4, 5, 3, 4},      // the completed level's number differs from "level"
      {4, 4, 2, 4},      // "level" matches but the completed index does not
      {1, 1, 0, 2},      // first level
  };
  for (const Case& c : cases) {
    Store store;
    PrefKeys::kUnlockedLevel.set(store, c.unlocked);
    PrefKeys::kLevel.set(store, c.level);
    EXPECT_EQ(PrefKeys::applyUnlockRule(store, c.completedIndex), c.expected != c.unlocked);
    EXPECT_EQ(PrefKeys::kUnlockedLevel.get(store), c.expected)
        << "unlocked " << c.unlocked << " level " << c.level << " completed index " << c.completedIndex;
  }
}

TEST(PrefKeys, CoinTotalAddsEarningAndBonusToTheStoredBalance) {
  Store store;
  EXPECT_EQ(PrefKeys::addLevelCoins(store, 600, 150), 750);
  EXPECT_EQ(PrefKeys::addLevelCoins(store, 200, 50), 1000);
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store), 1000);
  // A balance at the top of the range stays there instead of wrapping negative.
  PrefKeys::kTotalEarning.set(store, INT_MAX - 10);
  EXPECT_EQ(PrefKeys::addLevelCoins(store, 200, 50), INT_MAX);
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store), INT_MAX);
}

TEST(PrefKeys, CoinAdditionsHoldAtTheEndsOfTheRange) {
  struct Case {
    int coins;
    std::int64_t amount;
    int expected;
  };
  const Case cases[] = {
      {900, 100, 1000},
      {INT_MAX - 50, 100, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX},
      {0, std::int64_t{1} << 40, INT_MAX},  // an amount wider than the count itself
      {INT_MIN + 5, -100, INT_MIN},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PrefKeys::addCoins(c.coins, c.amount), c.expected) << c.coins << " + " << c.amount;
  Store store;
  PrefKeys::kTotalEarning.set(store, INT_MAX - 1);
  EXPECT_EQ(PrefKeys::addToBalance(store, 100), INT_MAX);
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store), INT_MAX);
}

TEST(PrefKeys, SpecialHuntsOpenWithLevelTen) {
  Store store;
  PrefKeys::kUnlockedLevel.set(store, 9);
  EXPECT_FALSE(PrefKeys::specialHuntsOpen(store));
  PrefKeys::kUnlockedLevel.set(store, 10);
  EXPECT_TRUE(PrefKeys::specialHuntsOpen(store));
}

}  // namespace
}  // namespace prowl
