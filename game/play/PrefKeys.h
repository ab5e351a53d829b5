// Every key the game keeps in the persistent store, and the rules that combine them. Game code
// reads and writes progress and settings through these keys only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/Store.h"
#include "game/play/PrefKey.h"

namespace prowl {

class PrefKeys {
 public:
  // Mission level to play next, 1-based; 0 = never chosen.
  static inline const PrefKey<int> kLevel{"level"};
  // Highest open mission level, 1-based; 0 = not yet initialised.
  static inline const PrefKey<int> kUnlockedLevel{"UnlockedLevel"};
  // The coin balance.
  static inline const PrefKey<int> kTotalEarning{"TotalEarning"};
  // Roster position of the played animal, 1-based; 0 = never chosen.
  static inline const PrefKey<int> kSelectedAnimal{"SelectedAnimal"};
  // Master volume, 0..1.
  static inline const PrefKey<float> kSound{"Sound"};
  // Graphics quality level index.
  static inline const PrefKey<int> kQuality{"Quality"};
  // 1 once the special hunts are unlocked.
  static inline const PrefKey<int> kSpecialMode{"specialmode"};
  // 1 once the player followed the rate link.
  static inline const PrefKey<int> kRateUs{"RateUs"};
  // 1 once the terms-of-service dialog has been shown.
  static inline const PrefKey<int> kGDPRShown{"GDPRShown"};

  // PC settings beside the table (the look settings are the input layer's own keys).
  // 1 to run fullscreen.
  static inline const PrefKey<int> kFullscreen{"display.fullscreen"};

  static constexpr std::string_view kAnimalStatusPrefix = "AnimalStatus";

  // Ownership of the animal at a 0-based roster index: "AnimalStatus" + the index in decimal.
  // A negative index is a caller's bug and throws std::invalid_argument.
  static PrefKey<int> AnimalStatus(int rosterIndex);

  // The keys with a fixed name, with their type (for tools and checks).
  struct Entry {
    std::string_view name;
    Store::Type type;
  };
  static const std::vector<Entry>& table();

  // Unlock rule at mission-level completion: when "UnlockedLevel" equals both completedLevelIndex + 1
  // and "level", it grows by one. Returns whether it grew.
  static bool applyUnlockRule(Store& store, int completedLevelIndex);

  // Every addition of coins goes through here: the sum is held within the range of the stored
  // integer, so a count or balance near the top stays at the top instead of wrapping negative.
  static int addCoins(int coins, std::int64_t amount);
  // Adds to "TotalEarning" with addCoins; stores and returns the new balance.
  static int addToBalance(Store& store, std::int64_t amount);

  // Coin total at level completion: stores and returns "TotalEarning" + earning + bonus.
  static int addLevelCoins(Store& store, int levelEarning, int levelBonus);

  // The special hunts open once level 10 is open.
  static bool specialHuntsOpen(const Store& store);
};

}  // namespace prowl
