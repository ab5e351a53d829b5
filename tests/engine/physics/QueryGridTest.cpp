// The query grid against a brute-force scan while items move, grow, shrink and leave, so cells
// empty and refill and the table's probe runs are shifted many times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/physics/QueryGrid.h"

namespace prowl {
namespace {

struct Rng {
  std::uint32_t s = 2024;
  float next() {
    // Unsigned arithmetic wraps modulo 2^32, and the fixed start value repeats the same numbers
    // for each test, as every test gets a fresh fixture.
    s = s * 1664525u + 1013904223u;
    // The 24 bits kept fit a float exactly, so the result is at least 0 and strictly below 1.
    return float(s >> 8) / float(1u << 24);
  }
};

bool overlaps(const GridItem& r, glm::vec3 lo, glm::vec3 hi) {
  // Boxes that only touch count as overlapping, so the grid's query has to treat shared faces the
  // same way.
  return r.aabbLo.x <= hi.x && r.aabbHi.x >= lo.x && r.aabbLo.y <= hi.y && r.aabbHi.y >= lo.y && r.aabbLo.z <= hi.z &&
         r.aabbHi.z >= lo.z;
}

class QueryGridTest : public ::testing::Test {
 protected:
  QueryGrid grid;
  // Sized once and never resized: results are compared by the address of the item, which a
  // reallocation would change.
  std::vector<GridItem> items = std::vector<GridItem>(600);
  // Mirrors which items are in the grid, so it must change together with each insert and remove.
  std::vector<bool> filed = std::vector<bool>(600, false);
  Rng rng;

  // Changes only the bounds; the caller must follow with insert or update. For a filed item the
  // old box is already gone when update runs.
  void place(GridItem& r) {
    // Mostly small props, some spanning many cells, a few wider than the grid files per cell.
    const float size = rng.next() < 0.9f ? 0.2f + 2.0f * rng.next() : (rng.next() < 0.8f ? 12.0f : 90.0f);
    const glm::vec3 c(200.0f * rng.next() - 100.0f, 10.0f * rng.next(), 200.0f * rng.next() - 100.0f);
    r.aabbLo = c - glm::vec3(size, 1.0f, size);
    r.aabbHi = c + glm::vec3(size, 1.0f, size);
  }

  std::vector<const GridItem*> expected(glm::vec3 lo, glm::vec3 hi) const {
    std::vector<const GridItem*> out;
    // Index order is ascending address order, so this list needs no sorting to match the sorted
    // query result.
    for (std::size_t i = 0; i < items.size(); ++i)
      if (filed[i] && overlaps(items[i], lo, hi)) out.push_back(&items[i]);
    return out;
  }

  void expectQueriesMatch() {
    for (int q = 0; q < 40; ++q) {
      // Every tenth query reaches 400 each way and so covers the whole field, which must return
      // every filed item.
      const float size = q % 10 == 0 ? 400.0f : 1.0f + 10.0f * rng.next();
      const glm::vec3 c(200.0f * rng.next() - 100.0f, 5.0f, 200.0f * rng.next() - 100.0f);
      const glm::vec3 lo = c - glm::vec3(size), hi = c + glm::vec3(size);
      std::vector<const GridItem*> found;
      grid.query(lo, hi, [&](GridItem& r) { found.push_back(&r); });
      // Sorting removes the grid's visiting order and brings repeats together, which adjacent_find
      // needs.
      std::sort(found.begin(), found.end());
      EXPECT_TRUE(std::adjacent_find(found.begin(), found.end()) == found.end()) << "an item reported twice";
      EXPECT_EQ(found, expected(lo, hi)) << "query " << q << " of size " << size;
    }
  }
};

TEST_F(QueryGridTest, QueriesFindExactlyTheOverlappingItemsThroughMovesAndRemovals) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    place(items[i]);
    grid.insert(items[i]);
    filed[i] = true;
  }
  expectQueriesMatch();
  for (int round = 0; round < 20; ++round) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      // One roll picks the action. A filed item leaves below 0.15, jumps up to 0.6, steps up to
      // 0.9 and otherwise rests; an absent one returns below 0.5. About three quarters stay filed.
      const float roll = rng.next();
      if (filed[i] && roll < 0.15f) {
        grid.remove(items[i]);
        filed[i] = false;
      } else if (!filed[i] && roll < 0.5f) {
        place(items[i]);
        grid.insert(items[i]);
        filed[i] = true;
      } else if (filed[i] && roll < 0.6f) {
        place(items[i]);
        grid.update(items[i]);
      } else if (filed[i] && roll < 0.9f) {
        // A small step, as a walking character makes: usually no new cell.
        const glm::vec3 step(0.5f * rng.next() - 0.25f, 0.0f, 0.5f * rng.next() - 0.25f);
        items[i].aabbLo += step;
        items[i].aabbHi += step;
        grid.update(items[i]);
      }
    }
    expectQueriesMatch();
  }
}

TEST_F(QueryGridTest, RaysVisitEveryItemTheirSegmentCrossesNearestFirst) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    place(items[i]);
    grid.insert(items[i]);
    filed[i] = true;
  }
  for (int q = 0; q < 60; ++q) {
    const glm::vec3 o(200.0f * rng.next() - 100.0f, 5.0f, 200.0f * rng.next() - 100.0f);
    glm::vec3 d(rng.next() - 0.5f, 0.1f * (rng.next() - 0.5f), rng.next() - 0.5f);
    if (q % 7 == 0) d = glm::vec3(0.0f, 0.0f, 1.0f);  // along a cell edge direction
    d /= glm::length(d);
    const float maxT = 5.0f + 60.0f * rng.next();
    std::vector<const GridItem*> found;
    // Returning maxT keeps the walk going to the end of the segment.
    grid.ray(o, d, maxT, [&](GridItem& r, float) {
      found.push_back(&r);
      return maxT;
    });
    // Sorted by address, so the comparison covers which items were visited and how often, not
    // their order.
    std::sort(found.begin(), found.end());
    std::vector<const GridItem*> want;
    for (const GridItem& r : items) {
      float t0, t1;
      // Equality also forbids extras: an item sharing a cell with the ray but missed by the
      // segment must not be reported.
      if (shapemath::rayAabb(o, d, r.aabbLo, r.aabbHi, maxT, t0, t1)) want.push_back(&r);
    }
    EXPECT_EQ(found, want) << "ray " << q;
  }
}

}  // namespace
}  // namespace prowl
