// Which triggers overlap which colliders after each step, and the enter, stay and exit events
// that follow. Narrow-phase answers are cached per pair while neither side moves or changes.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/physics/ColliderQueries.h"
#include "engine/physics/ColliderStore.h"

namespace prowl {

class TriggerTracker {
 public:
  TriggerTracker(ColliderStore& store, ColliderQueries& queries);

  // Finds this step's pairs and queues the events for the difference from the last step's.
  void update();
  // Queues exits for every pair the collider is in (it is being removed or switched off).
  void exitAll(const ColliderRecord& r);

  std::vector<TriggerEvent>& events() { return events_; }
  // Swapped with events() while they are handed out, so both keep their capacity.
  std::vector<TriggerEvent>& delivering() { return delivering_; }

 private:
  struct Pair {
    std::uint64_t key;
    ColliderHandle a;
    ColliderHandle b;
  };
  struct CachedPair {
    std::uint32_t genA, genB, revA, revB;
    bool overlap;
    std::uint32_t seen;
  };
  using PairCache = std::unordered_map<std::uint64_t, CachedPair>;

  static std::uint64_t pairKey(std::uint32_t a, std::uint32_t b);
  static bool takes(const ColliderRecord& trigger, const ColliderRecord& other);
  TriggerEvent makeEvent(TriggerPhase phase, const Pair& p) const;
  void collect(ColliderRecord& trigger);
  void emitDifference();
  bool cachedOverlap(ColliderRecord& a, ColliderRecord& b);
  void dropUnseenPairs();

  ColliderStore& store_;
  ColliderQueries& queries_;
  std::vector<Pair> pairs_;  // pairs overlapping after the last step, sorted by key
  std::vector<Pair> found_;
  PairCache cache_;
  // Nodes of pairs that parted, reused for pairs that meet, so a steady step allocates nothing.
  std::vector<PairCache::node_type> spare_;
  std::uint32_t pass_ = 0;
  std::vector<ColliderRecord*> candidates_;
  std::vector<TriggerEvent> events_;
  std::vector<TriggerEvent> delivering_;
};

}  // namespace prowl
