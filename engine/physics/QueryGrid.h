// Collider bounds bucketed in vertical columns of the x-z plane, for the physics queries: Bullet's
// own broadphase costs more per query than the whole narrow phase of a short ray.
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "engine/physics/ShapeMath.h"

namespace prowl {

// What the grid keeps of a collider: its bounds and where it was filed.
struct GridItem {
  glm::vec3 aabbLo{0.0f}, aabbHi{0.0f};
  int cellX0 = 0, cellZ0 = 0, cellX1 = -1, cellZ1 = -1;
  bool inGrid = false;
  bool large = false;
  std::uint32_t stamp = 0;
};

// Cells live in an open-addressed table and their lists in one pool of linked entries, so a
// collider moving into a cell nobody used before costs no allocation once the pool has grown to
// the scene's size. A cell list keeps the order a vector with swap-and-pop removal would have.
class QueryGrid {
 public:
  static constexpr float kCell = 4.0f;
  static constexpr int kMaxCells = 256;  // bigger colliders (terrains) are kept in a list

  QueryGrid();

  void insert(GridItem& item);
  void remove(GridItem& item);
  // Refiles the item after its bounds changed; nothing to do while it stays in the same cells.
  void update(GridItem& item);

  // Calls f(item) once for every item whose bounds overlap the box.
  template <class F>
  void query(glm::vec3 lo, glm::vec3 hi, F&& f);

  // Calls f(item, tEnter) for items whose bounds the ray crosses, column by column from the
  // origin; f returns the nearest hit distance so far, which ends the walk once passed.
  template <class F>
  void ray(glm::vec3 o, glm::vec3 d, float maxT, F&& f);

  static bool overlaps(const GridItem& r, glm::vec3 lo, glm::vec3 hi) {
    return r.aabbLo.x <= hi.x && r.aabbHi.x >= lo.x && r.aabbLo.y <= hi.y && r.aabbHi.y >= lo.y && r.aabbLo.z <= hi.z &&
           r.aabbHi.z >= lo.z;
  }

 private:
  static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

  struct Cell {
    std::uint64_t key = 0;
    std::uint32_t head = kNone;  // kNone marks a free slot: empty cells leave the table
    std::uint32_t tail = kNone;
  };
  struct Entry {
    GridItem* item = nullptr;
    std::uint32_t prev = kNone, next = kNone;
  };

  static std::uint64_t key(int x, int z) { return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(z); }
  static int cell(float v) { return int(std::floor(v / kCell)); }

  std::size_t slotOf(std::uint64_t k) const;
  const Cell* find(std::uint64_t k) const;
  Cell& findOrAdd(std::uint64_t k);
  void erase(std::size_t slot);
  void grow();
  void append(Cell& c, GridItem& item);
  void drop(std::uint64_t k, GridItem& item);

  template <class F>
  void visit(const Cell& c, glm::vec3 lo, glm::vec3 hi, F& f);

  std::vector<Cell> cells_;  // a power of two long, at most half full
  std::size_t cellCount_ = 0;
  std::vector<Entry> entries_;
  std::uint32_t freeEntry_ = kNone;
  std::vector<GridItem*> large_;
  std::uint32_t stamp_ = 0;
};

template <class F>
void QueryGrid::visit(const Cell& c, glm::vec3 lo, glm::vec3 hi, F& f) {
  for (std::uint32_t e = c.head; e != kNone; e = entries_[e].next) {
    GridItem* r = entries_[e].item;
    if (r->stamp == stamp_) continue;
    r->stamp = stamp_;
    if (overlaps(*r, lo, hi)) f(*r);
  }
}

template <class F>
void QueryGrid::query(glm::vec3 lo, glm::vec3 hi, F&& f) {
  ++stamp_;
  for (GridItem* r : large_)
    if (overlaps(*r, lo, hi)) f(*r);
  const int x0 = cell(lo.x), x1 = cell(hi.x), z0 = cell(lo.z), z1 = cell(hi.z);
  if (2 * std::int64_t(x1 - x0 + 1) * std::int64_t(z1 - z0 + 1) > std::int64_t(cells_.size())) {
    // A box with more cells than half the table: walking the table is the shorter way.
    for (const Cell& c : cells_)
      if (c.head != kNone) visit(c, lo, hi, f);
    return;
  }
  for (int z = z0; z <= z1; ++z) {
    for (int x = x0; x <= x1; ++x) {
      if (const Cell* c = find(key(x, z))) visit(*c, lo, hi, f);
    }
  }
}

template <class F>
void QueryGrid::ray(glm::vec3 o, glm::vec3 d, float maxT, F&& f) {
  ++stamp_;
  float best = maxT;
  for (GridItem* r : large_) {
    float t0, t1;
    if (shapemath::rayAabb(o, d, r->aabbLo, r->aabbHi, best, t0, t1)) best = std::min(best, f(*r, t0));
  }
  int cx = cell(o.x), cz = cell(o.z);
  const int stepX = d.x > 0.0f ? 1 : -1, stepZ = d.z > 0.0f ? 1 : -1;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float tMaxX = kInf, tMaxZ = kInf, tDeltaX = kInf, tDeltaZ = kInf;
  if (std::abs(d.x) > 1e-12f) {
    tMaxX = (float(cx + (d.x > 0.0f ? 1 : 0)) * kCell - o.x) / d.x;
    tDeltaX = kCell / std::abs(d.x);
  }
  if (std::abs(d.z) > 1e-12f) {
    tMaxZ = (float(cz + (d.z > 0.0f ? 1 : 0)) * kCell - o.z) / d.z;
    tDeltaZ = kCell / std::abs(d.z);
  }
  float tIn = 0.0f;
  for (int guard = 0; guard < 100000; ++guard) {
    if (tIn > best) return;
    if (const Cell* c = find(key(cx, cz))) {
      for (std::uint32_t e = c->head; e != kNone; e = entries_[e].next) {
        GridItem* r = entries_[e].item;
        if (r->stamp == stamp_) continue;
        r->stamp = stamp_;
        float t0, t1;
        if (shapemath::rayAabb(o, d, r->aabbLo, r->aabbHi, best, t0, t1)) best = std::min(best, f(*r, t0));
      }
    }
    if (tMaxX < tMaxZ) {
      cx += stepX;
      tIn = tMaxX;
      tMaxX += tDeltaX;
    } else {
      if (tMaxZ == kInf) return;
      cz += stepZ;
      tIn = tMaxZ;
      tMaxZ += tDeltaZ;
    }
  }
}

}  // namespace prowl
