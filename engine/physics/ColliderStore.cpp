// Collider slots: reuse of freed slots and generations that outdate old handles.
#include "engine/physics/ColliderStore.h"

#include <stdexcept>

namespace prowl {

// Hands out collider records by slot and generation, so a handle kept after removal is recognised
// as stale. A released record stays in its slot until allocate() reuses it, because its generation
// is needed to number the next one. If slot 3 was released at generation 1, its next record gets 2
// and the old handle fails contains().
ColliderRecord& ColliderStore::allocate() {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = std::uint32_t(records_.size());
    records_.emplace_back();
  }
  auto& slot = records_[index];
  const std::uint32_t generation = slot ? slot->generation + 1 : 1;
  slot = std::make_unique<ColliderRecord>();
  slot->index = index;
  // Generation 0 is skipped when the counter wraps, so no allocated record carries it.
  slot->generation = generation == 0 ? 1 : generation;
  slot->alive = true;
  ++liveCount_;
  return *slot;
}

// Call once per allocation, since a slot listed twice would be given to two colliders.
void ColliderStore::release(ColliderRecord& r) {
  r.alive = false;
  r.desc.owner = nullptr;
  freeSlots_.push_back(r.index);
  --liveCount_;
}

bool ColliderStore::contains(ColliderHandle h) const {
  return h.index < records_.size() && records_[h.index] && records_[h.index]->alive &&
         records_[h.index]->generation == h.generation;
}

ColliderRecord& ColliderStore::get(ColliderHandle h) {
  if (!contains(h)) throw std::out_of_range("physics: stale or invalid collider handle");
  return *records_[h.index];
}

const ColliderRecord& ColliderStore::get(ColliderHandle h) const { return const_cast<ColliderStore*>(this)->get(h); }

ColliderRecord& ColliderStore::character(ColliderHandle h) {
  ColliderRecord& r = get(h);
  if (!r.isCharacter) throw std::invalid_argument("physics: collider is not a character controller");
  return r;
}

// Does not test alive: release() clears the owner, so a removed collider yields null here instead
// of the exception get() throws.
Collider* ColliderStore::ownerOf(ColliderHandle h) const {
  if (h.index < records_.size() && records_[h.index] && records_[h.index]->generation == h.generation)
    return records_[h.index]->desc.owner;
  return nullptr;
}

}  // namespace prowl
