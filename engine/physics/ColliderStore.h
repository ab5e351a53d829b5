// The collider records by handle (slots with generations, so a stale handle is refused even
// after its slot is reused) and the grid of their bounds that every query starts from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/ColliderRecord.h"
#include "engine/physics/QueryGrid.h"

namespace prowl {

class ColliderStore {
 public:
  ColliderRecord& allocate();
  // Frees the slot; the record's handle is stale from now on.
  void release(ColliderRecord& r);

  bool contains(ColliderHandle h) const;
  // Throws std::out_of_range for a stale or invalid handle.
  ColliderRecord& get(ColliderHandle h);
  const ColliderRecord& get(ColliderHandle h) const;
  // As get(), and throws std::invalid_argument unless the collider is a character.
  ColliderRecord& character(ColliderHandle h);
  // The owner the handle's collider had, even once removed (null when the slot moved on).
  Collider* ownerOf(ColliderHandle h) const;
  std::size_t liveCount() const { return liveCount_; }

  // Every live record, in slot order.
  template <class F>
  void forEach(F&& f) {
    for (auto& slot : records_)
      if (slot && slot->alive) f(*slot);
  }

  // The grid files GridItems; every item in it is a record.
  QueryGrid& grid() { return grid_; }
  template <class F>
  void query(glm::vec3 lo, glm::vec3 hi, F&& f) {
    grid_.query(lo, hi, [&f](GridItem& g) { f(static_cast<ColliderRecord&>(g)); });
  }
  template <class F>
  void ray(glm::vec3 o, glm::vec3 d, float maxT, F&& f) {
    grid_.ray(o, d, maxT, [&f](GridItem& g, float tEnter) { return f(static_cast<ColliderRecord&>(g), tEnter); });
  }

 private:
  std::vector<std::unique_ptr<ColliderRecord>> records_;
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveCount_ = 0;
  QueryGrid grid_;
};

}  // namespace prowl
