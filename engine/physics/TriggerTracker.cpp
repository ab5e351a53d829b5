// The trigger pass: candidates from the grid, layer masks and groups, cached overlap tests, and
// the merge of this step's sorted pairs with the last step's into events.
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace prowl {

// Compares the pairs that overlap now with those of the previous update() and queues enter, stay
// and exit events. An update collects pairs trigger by trigger, sorts them by key and drops
// repeats, merges them with pairs_, then swaps the two lists. Overlap answers live in cache_,
// stamped with the pass that last asked for them, and entries without the current stamp are
// dropped at the end. exitAll() takes its pairs out of pairs_, so the next merge does not report
// their exit again.
TriggerTracker::TriggerTracker(ColliderStore& store, ColliderQueries& queries) : store_(store), queries_(queries) {
  candidates_.reserve(256);
}

std::uint64_t TriggerTracker::pairKey(std::uint32_t a, std::uint32_t b) {
  // The smaller index goes in the high half, so both orders give one key: (7, 3) and (3, 7) both
  // become 3 << 32 | 7.
  if (a > b) std::swap(a, b);
  return (std::uint64_t(a) << 32) | b;
}

bool TriggerTracker::takes(const ColliderRecord& trigger, const ColliderRecord& other) {
  // The bound comes first to keep the shift below 32 bits. Layer 3 is taken when bit 3 of the
  // mask, value 8, is set.
  return other.desc.layer < 32 && (trigger.desc.triggerMask >> other.desc.layer & 1u) != 0;
}

TriggerEvent TriggerTracker::makeEvent(TriggerPhase phase, const Pair& p) const {
  TriggerEvent e;
  e.phase = phase;
  e.a = p.a;
  e.b = p.b;
  e.colliderA = store_.ownerOf(p.a);
  e.colliderB = store_.ownerOf(p.b);
  return e;
}

void TriggerTracker::exitAll(const ColliderRecord& r) {
  // remove_if keeps the order of the pairs that stay, so pairs_ remains sorted for the next merge.
  auto it = std::remove_if(pairs_.begin(), pairs_.end(), [&](const Pair& p) {
    if (p.a.index != r.index && p.b.index != r.index) return false;
    events_.push_back(makeEvent(TriggerPhase::Exit, p));
    return true;
  });
  pairs_.erase(it, pairs_.end());
}

void TriggerTracker::update() {
  // 0 marks a cache entry not yet filled, so the counter skips it on wrapping.
  if (++pass_ == 0) pass_ = 1;
  found_.clear();
  store_.forEach([this](ColliderRecord& t) {
    if (t.inScene && t.desc.isTrigger) collect(t);
  });
  std::sort(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  found_.erase(std::unique(found_.begin(), found_.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
               found_.end());
  emitDifference();
  pairs_.swap(found_);
  dropUnseenPairs();
}

void TriggerTracker::collect(ColliderRecord& t) {
  candidates_.clear();
  store_.query(t.aabbLo, t.aabbHi, [this](ColliderRecord& c) { candidates_.push_back(&c); });
  for (ColliderRecord* c : candidates_) {
    if (c == &t || !c->alive || !c->inScene || sameGroup(*c, t)) continue;
    if (c->desc.isTrigger && c->index < t.index) continue;  // the pair is found from the other trigger
    // Two triggers must each accept the other's layer; a plain collider has no say.
    if (!takes(t, *c) || (c->desc.isTrigger && !takes(*c, t))) continue;
    if (!cachedOverlap(t, *c)) continue;
    const bool tFirst = t.index < c->index;
    found_.push_back(
        Pair{pairKey(t.index, c->index), tFirst ? t.handle() : c->handle(), tFirst ? c->handle() : t.handle()});
  }
}

// Both lists are sorted by key: a pair only in the old one exits, only in the new one enters.
void TriggerTracker::emitDifference() {
  std::size_t i = 0, j = 0;
  while (i < pairs_.size() || j < found_.size()) {
    // Old keys 2 and 5 against new keys 5 and 9 give exit 2, stay 5, enter 9.
    if (j == found_.size() || (i < pairs_.size() && pairs_[i].key < found_[j].key)) {
      events_.push_back(makeEvent(TriggerPhase::Exit, pairs_[i++]));
    } else if (i == pairs_.size() || found_[j].key < pairs_[i].key) {
      events_.push_back(makeEvent(TriggerPhase::Enter, found_[j++]));
    } else {
      events_.push_back(makeEvent(TriggerPhase::Stay, found_[j]));
      ++i;
      ++j;
    }
  }
}

bool TriggerTracker::cachedOverlap(ColliderRecord& a, ColliderRecord& b) {
  ColliderRecord& lo = a.index < b.index ? a : b;
  ColliderRecord& hi = a.index < b.index ? b : a;
  const std::uint64_t key = pairKey(lo.index, hi.index);
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    if (spare_.empty()) {
      it = cache_.emplace(key, CachedPair{}).first;
      // Room for every node to part at once, so taking them back never grows the list.
      if (spare_.capacity() < cache_.size()) spare_.reserve(2 * cache_.size());
    } else {
      auto node = std::move(spare_.back());
      spare_.pop_back();
      node.key() = key;
      node.mapped() = CachedPair{};
      it = cache_.insert(std::move(node)).position;
    }
  }
  CachedPair& e = it->second;
  // Without the seen test, a fresh zeroed entry could match counters that are all 0 and answer
  // false untested.
  if (e.seen == 0 || e.genA != lo.generation || e.genB != hi.generation || e.revA != lo.revision ||
      e.revB != hi.revision) {
    e = CachedPair{lo.generation, hi.generation, lo.revision, hi.revision, queries_.overlapping(lo, hi), 0};
  }
  e.seen = pass_;
  return e.overlap;
}

void TriggerTracker::dropUnseenPairs() {
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.seen == pass_) {
      ++it;
    } else {
      // extract() invalidates the iterator it is given, so the next position is taken first.
      auto next = std::next(it);
      spare_.push_back(cache_.extract(it));
      it = next;
    }
  }
}

}  // namespace prowl
