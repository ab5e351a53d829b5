// Slot generations for checked references.
#include "engine/core/ObjectSlots.h"

#include <limits>
#include <stdexcept>

namespace prowl {

ObjectSlots& ObjectSlots::instance() {
  // Never destroyed: objects ended during static destruction still find their slots.
  static ObjectSlots* slots = new ObjectSlots();
  return *slots;
}

uint32_t ObjectSlots::acquire() {
  if (!free_.empty()) {
    const uint32_t slot = free_.back();
    free_.pop_back();
    return slot;
  }
  if (next_ == std::numeric_limits<uint32_t>::max()) throw std::length_error("too many objects alive");
  if ((next_ >> kShift) == chunks_.size()) chunks_.push_back(std::make_unique<uint32_t[]>(kMask + 1));
  return next_++;
}

void ObjectSlots::release(uint32_t slot) {
  uint32_t& generation = chunks_[slot >> kShift][slot & kMask];
  ++generation;
  // A slot whose generation would wrap is retired, so an old reference can never match again.
  if (generation != std::numeric_limits<uint32_t>::max()) free_.push_back(slot);
}

}  // namespace prowl
