// Object identity and lifetime.
#include "engine/core/Object.h"

#include "engine/core/ObjectSlots.h"

namespace prowl {

namespace {
// Numbers objects from 1 and ties each to a slot, whose generation is copied at construction for
// references to compare.
uint64_t nextId = 1;
}

Object::Object() : id_(nextId++), slot_(ObjectSlots::instance().acquire()) {
  generation_ = *ObjectSlots::instance().generation(slot_);
}

Object::~Object() { endLife(); }

const uint32_t* Object::generationSlot() const { return ObjectSlots::instance().generation(slot_); }

std::weak_ptr<void> Object::lifetime() const {
  if (!alive_) return {};
  if (!life_) life_ = std::make_shared<char>(0);
  return life_;
}

// Takes effect once, so the destructor does not release the slot again after an earlier call.
void Object::endLife() {
  if (!alive_) return;
  alive_ = false;
  life_.reset();
  ObjectSlots::instance().release(slot_);
}

}  // namespace prowl
