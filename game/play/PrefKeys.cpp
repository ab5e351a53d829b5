// The keys of the persistent store and the progress rules on them.
#include "game/play/PrefKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace prowl {

// Builds the per-animal keys, lists the fixed ones and applies the level-completion rules. The
// rules keep no progress of their own: they read the store afresh on each call, so a change counts
// from the next call on. Index 3 gives the key AnimalStatus3.
PrefKey<int> PrefKeys::AnimalStatus(int rosterIndex) {
  if (rosterIndex < 0)
    throw std::invalid_argument("an animal's roster index must be 0 or more, got " + std::to_string(rosterIndex));
  return PrefKey<int>(std::string(kAnimalStatusPrefix) + std::to_string(rosterIndex));
}

// The names are views into the static keys' own strings, so they stay valid as long as those keys
// exist.
const std::vector<PrefKeys::Entry>& PrefKeys::table() {
  static const std::vector<Entry> entries = {
      {kLevel.name(), Store::Type::Int},        {kUnlockedLevel.name(), Store::Type::Int},
      {kTotalEarning.name(), Store::Type::Int}, {kSelectedAnimal.name(), Store::Type::Int},
      {kSound.name(), Store::Type::Float},      {kQuality.name(), Store::Type::Int},
      {kSpecialMode.name(), Store::Type::Int},  {kRateUs.name(), Store::Type::Int},
      {kGDPRShown.name(), Store::Type::Int},
  };
  return entries;
}

bool PrefKeys::applyUnlockRule(Store& store, int completedLevelIndex) {
  const int unlocked = kUnlockedLevel.get(store);
  // Finishing index 4 with both stored levels at 5 opens level 6; replaying index 1 gives 2 and
  // changes nothing. The 64-bit sum keeps the largest index from overflowing.
  if (static_cast<int64_t>(unlocked) != static_cast<int64_t>(completedLevelIndex) + 1) return false;
  if (unlocked != kLevel.get(store)) return false;
  if (unlocked == std::numeric_limits<int>::max()) return false;
  kUnlockedLevel.set(store, unlocked + 1);
  return true;
}

int PrefKeys::addLevelCoins(Store& store, int levelEarning, int levelBonus) {
  // Wider sum so a huge balance cannot wrap around into a negative one.
  int64_t total = static_cast<int64_t>(kTotalEarning.get(store)) + levelEarning + levelBonus;
  // A balance of 2147483600 plus 100 is stored as 2147483647.
  total = std::clamp<int64_t>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  kTotalEarning.set(store, static_cast<int>(total));
  return static_cast<int>(total);
}

bool PrefKeys::specialHuntsOpen(const Store& store) { return kUnlockedLevel.get(store) > 9; }

}  // namespace prowl
