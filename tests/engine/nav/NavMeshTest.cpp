// Navigation mesh builds, refusals, nearest-point and path queries, and the build cache.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <random>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/engine/nav/NavTestGeometry.h"

namespace prowl {
namespace {

using test::Soup;

// A square with one corner at the origin, so the default ground has its middle at (10, 10). It
// consists of four vertices, which the bad-index case below counts on.
Soup flatGround(float size = 20.0f) {
  Soup s;
  s.plane(0, 0, size, size);
  return s;
}

std::unique_ptr<NavMesh> build(const Soup& s, NavMeshConfig c = {}) {
  return NavMeshBuilder::build(s.vertices, s.indices, c);
}

// Gives a test its own folder and deletes it with its contents when the object goes out of scope,
// even when an ASSERT returns early.
class TempDir {
 public:
  TempDir() {
    // The random number separates processes running side by side; the counter separates folders
    // made within one process.
    path_ = std::filesystem::temp_directory_path() /
            ("prowl-nav-" + std::to_string(std::random_device{}()) + std::to_string(counter_++));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  static inline int counter_ = 0;
  std::filesystem::path path_;
};

TEST(NavMeshBuild, FlatGroundIsWalkableInsideTheAgentRadius) {
  // A tile size of 0 builds one undivided tile. The same position checks run for every size, so
  // splitting the ground must not change what is walkable.
  for (int tileSize : {0, 16, 64}) {
    SCOPED_TRACE(tileSize);
    NavMeshConfig c;
    c.tileSize = tileSize;
    auto mesh = build(flatGround(), c);
    EXPECT_GT(mesh->polygonCount(), 0);
    if (tileSize == 16) {
      EXPECT_GT(mesh->tileCount(), 1);
    }
    auto centre = mesh->nearestPoint({10, 0.5f, 10}, 1.0f);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->y, 0.0f, 0.2f);
    // The query point is straight above the ground, so the answer may not drift sideways. Height
    // gets a looser bound because the build rounds it to cells.
    EXPECT_NEAR(centre->x, 10.0f, 1e-3f);
    // Walls of the walkable area are kept an agent radius from the edge.
    auto edge = mesh->nearestPoint({0.0f, 0.0f, 10.0f}, 2.0f);
    ASSERT_TRUE(edge);
    // The query sits on the border at x = 0, and the nearest walkable point lies 0.5 to 1 m
    // further in, the upper bound leaving room for rounding to cells.
    EXPECT_GE(edge->x, 0.5f);
    EXPECT_LE(edge->x, 1.0f);
  }
}

TEST(NavMeshBuild, RefusesBadInputWithAClearReason) {
  using Reason = NavMeshBuildError::Reason;
  Soup steep;  // walls only
  // All four corners have z = 0, so this is a vertical sheet with no ground at all.
  steep.quad({0, 0, 0}, {0, 5, 0}, {10, 5, 0}, {10, 0, 0});
  Soup tiny;  // smaller than the agent
  tiny.plane(0, 0, 0.6f, 0.6f);
  Soup ramp60;
  // Rising 5 * tan(60°), about 8.66 m, over a depth of 5 m makes a slope of exactly 60 degrees.
  ramp60.ramp(0, 0, 10, 5, 0, 5.0f * std::tan(glm::radians(60.0f)));
  Soup bad = flatGround();
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    NavMeshConfig config;
    Reason reason;
    const char* words;
  };
  NavMeshConfig zeroCell;
  zeroCell.cellSize = 0;
  NavMeshConfig flatSlope;
  flatSlope.agentMaxSlope = 90;
  // Empty braces for the config mean the defaults. Vertices are counted from zero: index 9 is
  // outside 0 to 3, and the NAN sits in the third vertex, reported as "vertex 2".
  const std::vector<Case> cases = {
      {"empty", {}, {}, {}, Reason::NoWalkableSurface, "no walkable surface"},
      {"walls only", steep.vertices, steep.indices, {}, Reason::NoWalkableSurface, "no walkable surface"},
      {"60 degree ramp", ramp60.vertices, ramp60.indices, {}, Reason::NoWalkableSurface, "steeper than"},
      {"too small for the agent", tiny.vertices, tiny.indices, {}, Reason::NoWalkableSurface, "radius"},
      {"ragged indices", bad.vertices, {0, 1}, {}, Reason::BadInput, "multiple of 3"},
      {"index out of range", bad.vertices, {0, 1, 9}, {}, Reason::BadInput, "outside the 4 vertices"},
      {"not a number", {{0, 0, 0}, {0, 0, 1}, {1, NAN, 0}}, {0, 1, 2}, {}, Reason::BadInput, "vertex 2"},
      {"zero cell size", bad.vertices, bad.indices, zeroCell, Reason::BadInput, "cell size"},
      {"vertical slope", bad.vertices, bad.indices, flatSlope, Reason::BadInput, "slope"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      NavMeshBuilder::build(c.vertices, c.indices, c.config);
      ADD_FAILURE() << "built";
    } catch (const NavMeshBuildError& e) {
      EXPECT_EQ(e.reason(), c.reason);
      // The reason is for code and the words are for people, so both are checked. Each message
      // must also say that it concerns the navigation mesh.
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("navigation mesh"), std::string::npos) << e.what();
    }
  }
}

TEST(NavMeshQuery, NearestPointIsFoundOnlyWithinTheDistanceAndMask) {
  Soup s = flatGround(10);
  auto mesh = build(s);
  struct Case {
    const char* name;
    glm::vec3 at;
    float distance;
    int mask;
    bool found;
  };
  // Each refusal has one cause: too little reach, a mask without the ground's area, or a distance
  // or position that makes no sense. The accepted rows show that the same ground is found when
  // these fit.
  const Case cases[] = {
      {"above, in reach", {5, 1.0f, 5}, 1.5f, kAllAreas, true},
      {"above, out of reach", {5, 3.0f, 5}, 2.0f, kAllAreas, false},
      {"far away (Detour's null polygon)", {100, 0, 100}, 5.0f, kAllAreas, false},
      {"walkable area mask", {5, 0.5f, 5}, 1.0f, kWalkableAreaMask, true},
      {"another area only", {5, 0.5f, 5}, 1.0f, 1 << 1, false},
      {"no area", {5, 0.5f, 5}, 1.0f, 0, false},
      {"negative distance", {5, 0.0f, 5}, -1.0f, kAllAreas, false},
      {"not a number", {NAN, 0.0f, 5}, 1.0f, kAllAreas, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = mesh->nearestPoint(c.at, c.distance, c.mask);
    EXPECT_EQ(hit.has_value(), c.found);
    if (hit) {
      // The answer must lie within the straight-line distance, not merely inside a search box of
      // that size.
      EXPECT_LE(glm::distance(*hit, c.at), c.distance);
    }
  }
  // Off a corner diagonally, the search box reaches the corner before the distance does.
  const glm::vec3 outside(-1.0f, 0.0f, -1.0f);
  // A generous search finds the corner and gives its true distance d; then 5% less must miss it
  // and 5% more must find it. With a corner at (0.6, 0.6), say, each axis differs by 1.6 but d is
  // 2.26, so a box of half-size 2.15 still contains it and only a check of the distance refuses
  // it.
  auto corner = mesh->nearestPoint(outside, 5.0f);
  ASSERT_TRUE(corner);
  const float d = glm::distance(*corner, outside);
  EXPECT_FALSE(mesh->nearestPoint(outside, d * 0.95f));
  EXPECT_TRUE(mesh->nearestPoint(outside, d * 1.05f));
}

TEST(NavMeshQuery, SteepAndUnreachableGroundIsNotNavigable) {
  Soup s = flatGround(20);
  s.ramp(0, 20, 20, 25, 0, 5.0f * std::tan(glm::radians(60.0f)));  // too steep
  s.box({8, 0, 8}, {12, 3, 12});                                   // a block with a flat top
  auto mesh = build(s);
  // At z = 23 the ramp is about 5.2 m high, so the point is 0.8 m above it and within reach.
  // Nothing is found because the slope was left out of the mesh.
  EXPECT_FALSE(mesh->nearestPoint({10, 6.0f, 23}, 1.0f));  // on the steep ramp
  EXPECT_TRUE(mesh->nearestPoint({10, 3.0f, 10}, 0.5f));   // the top of the block is ground...
  auto path = mesh->findPath({2, 0, 10}, {10, 3, 10});     // ...but out of reach
  ASSERT_TRUE(path);
  // An end that is on the mesh but cannot be reached gives a partial path; its last corner stays
  // on the floor below the block.
  EXPECT_TRUE(path->partial);
  EXPECT_LT(path->corners.back().y, 1.0f);
}

TEST(NavMeshQuery, PathGoesAroundAnObstacle) {
  Soup s = flatGround(20);
  s.box({9, 0, 2}, {11, 3, 18});  // a wall across the middle with gaps at both ends
  auto mesh = build(s);
  auto path = mesh->findPath({5, 0, 10}, {15, 0, 10});
  ASSERT_TRUE(path);
  EXPECT_FALSE(path->partial);
  // Start, end and at least one turn. Rounding the wall's corners takes about 20 m against 10 m
  // straight across.
  EXPECT_GE(path->corners.size(), 3u);
  EXPECT_GT(path->length, 10.0f + 2.0f);  // around the end of the wall, not through it
  EXPECT_NEAR(glm::distance(path->corners.front(), glm::vec3(5, 0, 10)), 0.0f, 0.25f);
  EXPECT_NEAR(glm::distance(path->corners.back(), glm::vec3(15, 0, 10)), 0.0f, 0.25f);
  // Unlike an unreachable end, an end with no mesh near it gives no path at all.
  EXPECT_FALSE(mesh->findPath({5, 0, 10}, {100, 0, 100}));  // end off the mesh
}

TEST(NavMeshBuild, TerrainHeightsFollowTheGround) {
  Soup s = test::terrain(60.0f);
  auto mesh = build(s);
  EXPECT_GT(mesh->tileCount(), 4);
  // A fixed seed, so a failure comes back at the same points on the next run.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> coord(-25.0f, 25.0f);
  for (int i = 0; i < 50; ++i) {
    const float x = coord(rng), z = coord(rng);
    auto p = mesh->nearestPoint({x, test::hillHeight(x, z) + 0.5f, z}, 1.5f);
    ASSERT_TRUE(p) << x << "," << z;
    // The ground height is taken at the point returned, not at the one asked for, because the
    // nearest point may lie a little to the side on a slope. Two cell heights allow for rounding
    // in the build.
    EXPECT_NEAR(p->y, test::hillHeight(p->x, p->z), 2 * NavMeshConfig{}.cellHeight);
  }
}

TEST(NavMeshBuild, SameInputBuildsTheSameBytes) {
  Soup s = test::terrain(60.0f);
  // Two separate builds are compared byte for byte, so the output may depend on nothing but the
  // input. The cache test below compares bytes in the same way.
  EXPECT_EQ(build(s)->serialize(), build(s)->serialize());
}

TEST(NavMeshCache, SecondBuildLoadsTheCachedFile) {
  TempDir dir;
  Soup s = flatGround();
  s.box({8, 0, 8}, {12, 3, 12});
  auto first = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
  EXPECT_FALSE(first.loadedFromCache);
  // An empty problem text means that the new file was written without trouble.
  EXPECT_TRUE(first.cacheProblem.empty()) << first.cacheProblem;
  EXPECT_TRUE(std::filesystem::exists(first.cacheFile));
  EXPECT_EQ(first.cacheFile.parent_path(), dir.path());

  auto second = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
  EXPECT_TRUE(second.loadedFromCache);
  EXPECT_EQ(second.cacheFile, first.cacheFile);
  EXPECT_EQ(second.mesh->serialize(), first.mesh->serialize());
  // Equal bytes are not the whole proof: the loaded mesh must also answer queries, here a route
  // around the block.
  auto a = first.mesh->findPath({2, 0, 10}, {18, 0, 10});
  auto b = second.mesh->findPath({2, 0, 10}, {18, 0, 10});
  ASSERT_TRUE(a && b);
  EXPECT_FLOAT_EQ(a->length, b->length);

  // Any change of input (geometry or config) is another build.
  NavMeshConfig wider;
  wider.agentRadius = 0.8f;
  // The geometry is the same and only the radius differs, so the config has to be part of what
  // names the file.
  auto other = NavMeshBuilder::buildCached(s.vertices, s.indices, wider, dir.path());
  EXPECT_FALSE(other.loadedFromCache);
  EXPECT_NE(other.cacheFile, first.cacheFile);
  const auto before = NavMeshBuilder::inputHash(s.vertices, s.indices, {});
  // One centimetre on a single vertex is enough: the hash covers the raw input, not the mesh that
  // comes out of it.
  s.vertices[0].y += 0.01f;
  EXPECT_NE(NavMeshBuilder::inputHash(s.vertices, s.indices, {}), before);
  auto moved = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
  EXPECT_FALSE(moved.loadedFromCache);
}

TEST(NavMeshCache, DamagedFileIsIgnoredAndRebuilt) {
  Soup s = flatGround();
  // Lambdas that capture nothing convert to plain function pointers, which lets each kind of
  // damage sit in the table.
  struct Damage {
    const char* name;
    void (*apply)(std::vector<char>&);
  };
  const Damage damages[] = {
      {"empty", [](std::vector<char>& b) { b.clear(); }},
      {"truncated", [](std::vector<char>& b) { b.resize(b.size() / 2); }},
      {"flipped payload byte", [](std::vector<char>& b) { b[b.size() / 2] ^= 0x5a; }},
      {"foreign header", [](std::vector<char>& b) { b[0] = 'X'; }},
      {"garbage", [](std::vector<char>& b) { b.assign(b.size(), '\x7f'); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    // A fresh folder for each kind of damage, so the first build always writes a good file to
    // spoil.
    TempDir dir;
    auto first = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
    std::vector<char> bytes;
    {
      // The inner block closes the reader before the same file is opened for writing.
      std::ifstream in(first.cacheFile, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    d.apply(bytes);
    {
      // Closing the writer at the end of its block flushes the damaged bytes, so the next build
      // sees all of them.
      std::ofstream out(first.cacheFile, std::ios::binary | std::ios::trunc);
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    auto rebuilt = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
    // Damage costs a rebuild, not a failure: the problem is reported as text and the caller still
    // gets a working mesh.
    EXPECT_FALSE(rebuilt.loadedFromCache);
    EXPECT_NE(rebuilt.cacheProblem.find("damaged"), std::string::npos) << rebuilt.cacheProblem;
    EXPECT_TRUE(rebuilt.mesh->nearestPoint({10, 0, 10}, 1.0f));
    auto again = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, dir.path());
    EXPECT_TRUE(again.loadedFromCache) << "the rebuild replaced the damaged file";
  }
}

TEST(NavMeshCache, UnwritableFolderStillBuilds) {
  TempDir dir;
  // A folder cannot be created beneath a regular file. Unlike removing write permission, this also
  // fails for a privileged user.
  const auto notAFolder = dir.path() / "file";
  std::ofstream(notAFolder) << "x";
  Soup s = flatGround();
  auto result = NavMeshBuilder::buildCached(s.vertices, s.indices, {}, notAFolder / "navcache");
  // The cache is optional: failing to write it leaves a text in cacheProblem but does not withhold
  // the mesh.
  ASSERT_TRUE(result.mesh);
  EXPECT_FALSE(result.loadedFromCache);
  EXPECT_NE(result.cacheProblem.find("cannot write"), std::string::npos) << result.cacheProblem;
}

// Checksums catch accidents on disk; the mesh reader must still never trust counts it is given.
TEST(NavMeshCache, CorruptMeshBytesNeverCrashTheReader) {
  Soup s = flatGround();
  s.box({8, 0, 8}, {12, 3, 12});
  const auto good = build(s)->serialize();
  ASSERT_TRUE(NavMesh::deserialize(good));
  int refused = 0;
  // Spoils one byte in three, each in a new copy of the good data, to reach headers, counts and
  // payload alike.
  for (std::size_t i = 0; i < good.size(); i += 3) {
    auto bytes = good;
    // The mask always has its top bit set, so the byte is sure to change; at i = 3 it is 0x83.
    bytes[i] ^= static_cast<std::uint8_t>(0x80 | (i & 0x7f));
    auto mesh = NavMesh::deserialize(bytes);
    if (!mesh) {
      ++refused;
      continue;
    }
    // Results do not matter here. Bytes that were accepted must also survive queries, which follow
    // the indices stored in the mesh.
    mesh->nearestPoint({10, 0, 10}, 2.0f);
    mesh->findPath({2, 0, 2}, {18, 0, 18});
  }
  // Not every change has to be refused, as an altered coordinate can still be well formed, but
  // some must be.
  EXPECT_GT(refused, 0);
  auto cut = good;
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(NavMesh::deserialize(cut));
}

// A tile whose size does not match its own counts was laid out by a build with other struct
// sizes (a wider polygon reference, say): its sections would be read at the wrong offsets.
TEST(NavMeshCache, TileOfAnotherLayoutIsRefused) {
  NavMeshConfig oneTile;
  // With a single tile, its data runs to the end of the blob, which the search below depends on.
  oneTile.tileSize = 0;
  const auto good = build(flatGround(), oneTile)->serialize();
  ASSERT_TRUE(NavMesh::deserialize(good));
  // The single tile is the blob's tail, after its 32-bit size.
  std::int32_t tileSize = 0;
  std::size_t sizeAt = good.size();
  // Finds the size field without knowing the header: it is the first position whose value, added
  // to the position just after it, lands exactly on the end. In a blob of 1000 bytes with a tile
  // of 900, that is position 96, as 96 + 4 + 900 = 1000.
  for (std::size_t at = 0; at + 4 <= good.size(); ++at) {
    std::int32_t v;
    // Copied out with memcpy because the position need not be aligned for a 32-bit read.
    std::memcpy(&v, &good[at], 4);
    if (v > 0 && at + 4 + static_cast<std::size_t>(v) == good.size()) {
      tileSize = v;
      sizeAt = at;
      break;
    }
  }
  ASSERT_GT(tileSize, 0);
  auto longer = good;
  longer.insert(longer.end(), 64, 0);
  const std::int32_t grown = tileSize + 64;
  // The stored size grows with the data, so the blob still adds up from outside. What no longer
  // fits is the tile's own counts, and those alone must cause the refusal.
  std::memcpy(&longer[sizeAt], &grown, 4);
  EXPECT_FALSE(NavMesh::deserialize(longer));
}

}  // namespace
}  // namespace prowl
