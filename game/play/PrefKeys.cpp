// The keys of the persistent store and the progress rules on them.
#include "game/play/PrefKeys.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

namespace prowl {

// Builds the per-animal keys, lists the fixed ones, and applies the rules for unlocking levels and
// adding coins. Coin additions all end in addCoins, which does the arithmetic without touching the
// store; addToBalance wraps it with the read and the write.
PrefKey<int> PrefKeys::AnimalStatus(int rosterIndex) {
  if (rosterIndex < 0)
    throw std::invalid_argument("an animal's roster index must be 0 or more, got " + std::to_string(rosterIndex));
  return PrefKey<int>(std::string(kAnimalStatusPrefix) + std::to_string(rosterIndex));
}

const std::vector<PrefKeys::Entry>& PrefKeys::table() {
  // Built on the first call and then shared. The names are views into the static key objects' own
  // strings, so no text is copied.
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
  // Finishing index 2 with 3 open and level 3 chosen opens 4; replaying index 0 compares 3 with 1
  // and changes nothing. The 64-bit sum keeps the + 1 from overflowing.
  if (static_cast<int64_t>(unlocked) != static_cast<int64_t>(completedLevelIndex) + 1) return false;
  if (unlocked != kLevel.get(store)) return false;
  if (unlocked == std::numeric_limits<int>::max()) return false;
  kUnlockedLevel.set(store, unlocked + 1);
  return true;
}

int PrefKeys::addCoins(int coins, int64_t amount) {
  // The amount is clamped first so that the wider sum itself cannot overflow.
  constexpr int64_t kMin = std::numeric_limits<int>::min();
  constexpr int64_t kMax = std::numeric_limits<int>::max();
  const int64_t sum = static_cast<int64_t>(coins) + std::clamp(amount, 2 * kMin, 2 * kMax);
  // 2147483600 coins plus 100 would be 2147483700, so 2147483647 is returned.
  return static_cast<int>(std::clamp(sum, kMin, kMax));
}

int PrefKeys::addToBalance(Store& store, int64_t amount) {
  const int total = addCoins(kTotalEarning.get(store), amount);
  kTotalEarning.set(store, total);
  return total;
}

int PrefKeys::addLevelCoins(Store& store, int levelEarning, int levelBonus) {
  // Widening the first operand makes the addition 64-bit, so two large int values cannot overflow
  // before the clamp.
  return addToBalance(store, static_cast<int64_t>(levelEarning) + levelBonus);
}

bool PrefKeys::specialHuntsOpen(const Store& store) { return kUnlockedLevel.get(store) > 9; }

}  // namespace prowl
