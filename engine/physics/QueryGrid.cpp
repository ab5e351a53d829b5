// The query grid's cell table (linear probing, entries shifted back on erase so no tombstones
// build up) and its pooled cell lists.
#include "engine/physics/QueryGrid.h"

#include <algorithm>

namespace prowl {

namespace {

// Spreads the whole key over the low bits, which are all that slotOf keeps. The key has x in its
// upper half, so without mixing all cells with the same z would start at the same slot.
std::size_t mix(std::uint64_t k) {
  k ^= k >> 33;
  k *= 0xff51afd7ed558ccdULL;
  k ^= k >> 33;
  return std::size_t(k);
}

}  // namespace

QueryGrid::QueryGrid() {
  // Room for a hunting ground's scenery and its animals' wanderings before anything has to grow.
  cells_.resize(4096);
  entries_.reserve(2048);
  large_.reserve(8);
}

std::size_t QueryGrid::slotOf(std::uint64_t k) const { return mix(k) & (cells_.size() - 1); }

const QueryGrid::Cell* QueryGrid::find(std::uint64_t k) const {
  const std::size_t mask = cells_.size() - 1;
  // Ends at the first free slot; there is always one, as the table is at most half full.
  for (std::size_t i = slotOf(k);; i = (i + 1) & mask) {
    const Cell& c = cells_[i];
    if (c.head == kNone) return nullptr;
    if (c.key == k) return &c;
  }
}

QueryGrid::Cell& QueryGrid::findOrAdd(std::uint64_t k) {
  // With 4096 slots, the 2049th cell makes 4098 > 4096 and doubles the table first, so the
  // reference returned below is not moved by that growth.
  if (2 * (cellCount_ + 1) > cells_.size()) grow();
  const std::size_t mask = cells_.size() - 1;
  for (std::size_t i = slotOf(k);; i = (i + 1) & mask) {
    Cell& c = cells_[i];
    if (c.head == kNone) {
      c.key = k;
      ++cellCount_;
      return c;  // the caller links its first entry at once
    }
    if (c.key == k) return c;
  }
}

void QueryGrid::erase(std::size_t slot) {
  const std::size_t mask = cells_.size() - 1;
  cells_[slot] = Cell{};
  --cellCount_;
  // Shift later members of the probe run back into the hole.
  for (std::size_t hole = slot, i = (slot + 1) & mask; cells_[i].head != kNone; i = (i + 1) & mask) {
    const std::size_t home = slotOf(cells_[i].key);
    // True if the entry's home slot lies after the hole, up to i, so it is still reachable and
    // stays. With the hole at 5 and i at 7, home 6 stays but home 5 moves. The second form covers
    // a run that wraps round the end of the table.
    const bool between = hole <= i ? (home > hole && home <= i) : (home > hole || home <= i);
    if (between) continue;
    cells_[hole] = cells_[i];
    cells_[i] = Cell{};
    hole = i;
  }
}

void QueryGrid::grow() {
  std::vector<Cell> old(cells_.size() * 2);
  old.swap(cells_);
  const std::size_t mask = cells_.size() - 1;
  // Only the cells are rehashed; their lists stay put, as head and tail are indices into the entry
  // pool.
  for (const Cell& c : old) {
    if (c.head == kNone) continue;
    std::size_t i = slotOf(c.key);
    while (cells_[i].head != kNone) i = (i + 1) & mask;
    cells_[i] = c;
  }
}

void QueryGrid::append(Cell& c, GridItem& item) {
  std::uint32_t e;
  if (freeEntry_ != kNone) {
    e = freeEntry_;
    freeEntry_ = entries_[e].next;
  } else {
    e = std::uint32_t(entries_.size());
    entries_.emplace_back();
  }
  entries_[e] = Entry{&item, c.tail, kNone};
  if (c.tail != kNone)
    entries_[c.tail].next = e;
  else
    c.head = e;
  c.tail = e;
}

void QueryGrid::drop(std::uint64_t k, GridItem& item) {
  const std::size_t mask = cells_.size() - 1;
  std::size_t slot = slotOf(k);
  while (cells_[slot].head != kNone && cells_[slot].key != k) slot = (slot + 1) & mask;
  Cell& c = cells_[slot];
  if (c.head == kNone) return;
  std::uint32_t e = c.head;
  while (e != kNone && entries_[e].item != &item) e = entries_[e].next;
  if (e == kNone) return;
  // The last entry takes the dropped one's place, then the last is unlinked.
  const std::uint32_t last = c.tail;
  // Dropping A from A, B, C leaves C, B. If the dropped entry is the last one, this assigns it to
  // itself.
  entries_[e].item = entries_[last].item;
  c.tail = entries_[last].prev;
  if (c.tail != kNone)
    entries_[c.tail].next = kNone;
  else
    c.head = kNone;
  entries_[last].next = freeEntry_;
  freeEntry_ = last;
  if (c.head == kNone) erase(slot);
}

void QueryGrid::insert(GridItem& r) {
  // Floor keeps negative coordinates in their own cells: x = -0.5 falls in cell -1, not 0.
  r.cellX0 = cell(r.aabbLo.x);
  r.cellZ0 = cell(r.aabbLo.z);
  r.cellX1 = cell(r.aabbHi.x);
  r.cellZ1 = cell(r.aabbHi.z);
  // 16 by 16 cells make 256 and are still filed cell by cell; 17 by 16 make 272 and go to the
  // large list.
  r.large = (std::int64_t(r.cellX1 - r.cellX0 + 1) * std::int64_t(r.cellZ1 - r.cellZ0 + 1)) > kMaxCells;
  if (r.large) {
    large_.push_back(&r);
  } else {
    for (int z = r.cellZ0; z <= r.cellZ1; ++z)
      for (int x = r.cellX0; x <= r.cellX1; ++x) append(findOrAdd(key(x, z)), r);
  }
  r.inGrid = true;
}

void QueryGrid::remove(GridItem& r) {
  if (!r.inGrid) return;
  if (r.large) {
    auto it = std::find(large_.begin(), large_.end(), &r);
    if (it != large_.end()) {
      *it = large_.back();
      large_.pop_back();
    }
  } else {
    // Uses the cell range stored by insert, because the bounds may already have changed since.
    for (int z = r.cellZ0; z <= r.cellZ1; ++z)
      for (int x = r.cellX0; x <= r.cellX1; ++x) drop(key(x, z), r);
  }
  r.inGrid = false;
}

void QueryGrid::update(GridItem& r) {
  // Queries test the item's current bounds, so staying in the same cells needs no refiling. Large
  // items are always refiled, and an item not yet in the grid is inserted.
  if (r.inGrid && !r.large && cell(r.aabbLo.x) == r.cellX0 && cell(r.aabbLo.z) == r.cellZ0 &&
      cell(r.aabbHi.x) == r.cellX1 && cell(r.aabbHi.z) == r.cellZ1)
    return;
  remove(r);
  insert(r);
}

}  // namespace prowl
