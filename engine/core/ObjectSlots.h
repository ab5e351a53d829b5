// The generations of object slots, kept in chunks that are never freed, so a checked reference can
// tell that its target ended even after the target's memory is gone. Objects are made and ended on
// the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace prowl {

class ObjectSlots {
 public:
  static ObjectSlots& instance();

  // A free slot; its current generation belongs to the new object.
  uint32_t acquire();
  // Ends the slot's current generation and frees the slot.
  void release(uint32_t slot);
  const uint32_t* generation(uint32_t slot) const { return &chunks_[slot >> kShift][slot & kMask]; }

 private:
  static constexpr uint32_t kShift = 12;
  static constexpr uint32_t kMask = (1u << kShift) - 1;

  std::vector<std::unique_ptr<uint32_t[]>> chunks_;
  std::vector<uint32_t> free_;
  uint32_t next_ = 0;  // slots handed out so far
};

}  // namespace prowl
