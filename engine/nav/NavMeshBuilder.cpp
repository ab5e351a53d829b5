// Recast pipeline per tile (rasterise, filter, regions, contours, polygons, detail) and Detour
// tile assembly. Tiles build on worker threads; they are added to the mesh in tile order so the
// result does not depend on scheduling.
#include "engine/nav/NavMeshBuilder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <glm/common.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/nav/NavMeshCache.h"
#include "engine/nav/NavMeshImpl.h"

namespace prowl {
namespace {

using Reason = NavMeshBuildError::Reason;

// Turns a triangle soup into a navigation mesh, or fetches an equal one from the cache. The input
// is checked, then a Job collects the settings, grid, walkable flags and triangle lists per tile,
// in that order, since each step reads what the earlier ones stored. Worker threads then only read
// the Job and write one packed tile each, and a single thread joins the tiles into a Detour mesh.
// Problems surface as NavMeshBuildError, and tile memory is passed on by hand until the mesh owns
// it.
constexpr std::uint64_t kHashVersion = 1;  // bump when a build would come out differently
constexpr int kVertsPerPoly = 6;
constexpr float kEdgeMaxLength = 12.0f;  // metres
constexpr float kEdgeMaxError = 1.3f;    // cells
// Squared before use, because Recast takes region sizes as areas: 8 gives 64 cells, and the merge
// side of 20 gives 400.
constexpr int kRegionMinSide = 8;        // cells: smaller islands are dropped
constexpr int kRegionMergeSide = 20;     // cells: smaller regions merge into neighbours
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
constexpr std::int64_t kMaxCells = std::int64_t{1} << 31;

[[noreturn]] void fail(Reason reason, const std::string& message) {
  throw NavMeshBuildError(reason, "navigation mesh: " + message);
}

// Runs before anything else so that later steps can index vertices and divide by cell sizes
// without checking again. Unused vertices must be finite too.
void validate(std::span<const glm::vec3> vertices, std::span<const int> indices, const NavMeshConfig& c) {
  const auto positive = [](float v, float hi) { return std::isfinite(v) && v > 0.0f && v <= hi; };
  if (!positive(c.cellSize, 10.0f)) fail(Reason::BadInput, "cell size must be in (0, 10] metres");
  if (!positive(c.cellHeight, 10.0f)) fail(Reason::BadInput, "cell height must be in (0, 10] metres");
  if (!positive(c.agentHeight, 100.0f)) fail(Reason::BadInput, "agent height must be in (0, 100] metres");
  // Written as a negated range so that NaN, for which both comparisons are false, is refused as
  // well.
  if (!(c.agentRadius >= 0.0f && c.agentRadius <= 50.0f)) fail(Reason::BadInput, "agent radius must be in [0, 50]");
  if (!(c.agentMaxClimb >= 0.0f && c.agentMaxClimb <= 100.0f))
    fail(Reason::BadInput, "agent max climb must be in [0, 100]");
  if (!(c.agentMaxSlope >= 0.0f && c.agentMaxSlope < 90.0f))
    fail(Reason::BadInput, "agent max slope must be in [0, 90) degrees");
  if (c.tileSize != 0 && (c.tileSize < 16 || c.tileSize > 4096))
    fail(Reason::BadInput, "tile size must be 0 (one tile) or 16 to 4096 cells");
  if (indices.size() % 3 != 0)
    fail(Reason::BadInput, "index count " + std::to_string(indices.size()) + " is not a multiple of 3");
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const glm::vec3& v = vertices[i];
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      fail(Reason::BadInput, "vertex " + std::to_string(i) + " is not a finite point");
  }
  // The sign is tested before the cast, as a negative index would turn into a huge unsigned number
  // and the message should show the real value.
  for (std::size_t i = 0; i < indices.size(); ++i)
    if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= vertices.size())
      fail(Reason::BadInput, "index " + std::to_string(i) + " (" + std::to_string(indices[i]) + ") is outside the " +
                                 std::to_string(vertices.size()) + " vertices");
}

// Frees a Recast object on every way out of a scope, including the exceptions thrown by fail.
// Copying is disabled because two owners would free the same pointer. The pointer may be null
// after a failed allocation, so callers test p before dereferencing.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* ptr) : p(ptr) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  T& operator*() const { return *p; }
  T* operator->() const { return p; }
};

// A null data pointer means the tile has no walkable polygons. There is no destructor: the bytes
// must reach either freeTiles or the Detour mesh, exactly once.
struct TileOutput {
  unsigned char* data = nullptr;
  int size = 0;
  int polygons = 0;
};

// Spans borrow the caller's arrays, which must outlive the build. Tiles are numbered row by row as
// tz * tilesX + tx.
struct Job {
  std::span<const glm::vec3> vertices;
  std::span<const int> indices;
  std::vector<unsigned char> areas;             // per triangle
  std::vector<std::vector<int>> tileTriangles;  // per tile, triangle numbers
  rcConfig base{};
  int tilesX = 0;
  int tilesZ = 0;
  int tileCells = 0;
  int triangleCount = 0;
  glm::vec3 bmin{0.0f}, bmax{0.0f};
  NavMeshConfig config;
};

// Runs on several threads at once, so it changes only its own copies and reads the Job. Returns an
// empty output at each stage where nothing walkable is left, and throws when a stage fails.
TileOutput buildTile(const Job& job, int tx, int tz) {
  const std::vector<int>& tris = job.tileTriangles[tz * job.tilesX + tx];
  if (tris.empty()) return {};
  rcContext ctx(false);
  rcConfig cfg = job.base;
  const float tileWorld = static_cast<float>(job.tileCells) * cfg.cs;
  const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
  // Widens the tile by the border on each side so neighbours see the same geometry at their shared
  // edge. With 64 cells of 0.3 m and a 5-cell border, tile 1 spans 17.7 to 39.9 m from the origin,
  // which is 74 cells. The y bounds stay those of the whole mesh, so heights agree between tiles.
  cfg.bmin[0] = job.base.bmin[0] + tx * tileWorld - border;
  cfg.bmin[2] = job.base.bmin[2] + tz * tileWorld - border;
  cfg.bmax[0] = job.base.bmin[0] + (tx + 1) * tileWorld + border;
  cfg.bmax[2] = job.base.bmin[2] + (tz + 1) * tileWorld + border;

  std::vector<int> indices;
  std::vector<unsigned char> areas;
  indices.reserve(tris.size() * 3);
  areas.reserve(tris.size());
  for (int t : tris) {
    // The copied indices still number the full vertex array, which is why all vertices are passed
    // to the rasteriser below.
    indices.insert(indices.end(), job.indices.begin() + 3 * t, job.indices.begin() + 3 * t + 3);
    areas.push_back(job.areas[t]);
  }
  const float* verts = &job.vertices[0].x;
  const int nv = static_cast<int>(job.vertices.size());

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid.p || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    fail(Reason::Failed, "out of memory for a tile heightfield");
  if (!rcRasterizeTriangles(&ctx, verts, nv, indices.data(), areas.data(), static_cast<int>(areas.size()), *solid,
                            cfg.walkableClimb))
    fail(Reason::Failed, "rasterising a tile failed");
  // This filter must precede the ledge filter, because it can mark spans walkable again that the
  // ledge filter has just ruled out.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf.p || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    fail(Reason::Failed, "compacting a tile failed");
  if (chf->spanCount == 0) return {};
  // Shrinks the walkable area by the agent radius, so that paths can treat the agent as a point.
  // It has to happen before the distance field and regions, which are computed from what remains.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) fail(Reason::Failed, "eroding a tile failed");
  if (!rcBuildDistanceField(&ctx, *chf)) fail(Reason::Failed, "distance field of a tile failed");
  // Needs the distance field from the step above. The border cells are set apart here so that they
  // yield no polygons of their own.
  if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
    fail(Reason::Failed, "regions of a tile failed");

  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  if (!contours.p || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
    fail(Reason::Failed, "contours of a tile failed");
  if (contours->nconts == 0) return {};
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  if (!poly.p || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly))
    fail(Reason::Failed, "polygons of a tile failed");
  if (poly->npolys == 0) return {};
  // Vertex numbers are 16 bits wide and 0xffff is reserved as the empty marker in polygon data.
  if (poly->nverts >= 0xffff) fail(Reason::TooLarge, "a tile has more than 65535 vertices; use a smaller tile size");
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail.p || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail))
    fail(Reason::Failed, "detail mesh of a tile failed");
  // Recast lifts detail vertices one cell above the polygon vertices; put them back on the ground.
  for (int i = 0; i < detail->nverts; ++i) detail->verts[i * 3 + 1] -= cfg.ch;

  for (int i = 0; i < poly->npolys; ++i) {
    // The area is translated first because the flags are derived from the translated value.
    if (poly->areas[i] == RC_WALKABLE_AREA) poly->areas[i] = kWalkableArea;
    poly->flags[i] = navAreaFlags(poly->areas[i]);
  }
  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  // These three are in metres, from the original config, whereas cfg holds the same limits in
  // whole cells.
  params.walkableHeight = job.config.agentHeight;
  params.walkableRadius = job.config.agentRadius;
  params.walkableClimb = job.config.agentMaxClimb;
  params.tileX = tx;
  params.tileY = tz;
  params.tileLayer = 0;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  TileOutput out;
  // The buffer comes from Detour's allocator, so it must be released with dtFree.
  if (!dtCreateNavMeshData(&params, &out.data, &out.size)) fail(Reason::Failed, "packing a tile failed");
  out.polygons = poly->npolys;
  return out;
}

// Folds bytes into the running hash, one xor and one multiply each, so the result depends on the
// order of the calls.
void hashBytes(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
}

}  // namespace

// Covers the config fields and the raw input bytes, so even reordered triangles give a new key.
// The tuning constants at the top are not included: changing one without raising kHashVersion
// would let old cache entries match.
std::uint64_t NavMeshBuilder::inputHash(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                        const NavMeshConfig& c) {
  std::uint64_t h = 1469598103934665603ull;
  // Both counts go in so that the boundary between vertex and index bytes is part of the key.
  const std::uint64_t header[] = {kHashVersion, DT_NAVMESH_VERSION, vertices.size(), indices.size()};
  hashBytes(h, header, sizeof header);
  // Copied into a plain array so that only the values are hashed, not padding that a struct might
  // contain.
  const float floats[] = {c.cellSize, c.cellHeight, c.agentRadius, c.agentHeight, c.agentMaxClimb, c.agentMaxSlope};
  hashBytes(h, floats, sizeof floats);
  hashBytes(h, &c.tileSize, sizeof c.tileSize);
  hashBytes(h, vertices.data(), vertices.size_bytes());
  hashBytes(h, indices.data(), indices.size_bytes());
  return h;
}

namespace {

// Recast's settings for the agent and the mesh quality, before the grid is known.
rcConfig recastConfig(const NavMeshConfig& config) {
  rcConfig cfg{};
  cfg.cs = config.cellSize;
  cfg.ch = config.cellHeight;
  cfg.walkableSlopeAngle = config.agentMaxSlope;
  // Height and radius round up and climb rounds down, so the grid never grants more than the agent
  // can do. At 0.25 m cell height, 1.8 m of height becomes 8 cells and 0.4 m of climb becomes 1.
  // Recast needs at least 3 cells of height.
  cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(config.agentHeight / cfg.ch)));
  cfg.walkableClimb = static_cast<int>(std::floor(config.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(config.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(kEdgeMaxLength / cfg.cs);
  cfg.maxSimplificationError = kEdgeMaxError;
  cfg.minRegionArea = kRegionMinSide * kRegionMinSide;
  cfg.mergeRegionArea = kRegionMergeSide * kRegionMergeSide;
  cfg.maxVertsPerPoly = kVertsPerPoly;
  cfg.detailSampleDist = cfg.cs * kDetailSampleCells;
  cfg.detailSampleMaxError = cfg.ch * kDetailMaxErrorCells;
  // Leaves the eroded rim plus a few spare cells outside the tile. A 0.5 m radius on 0.3 m cells
  // gives 2 cells, hence a border of 5.
  cfg.borderSize = cfg.walkableRadius + 3;
  return cfg;
}

// Bounds of the triangles actually used (so stray vertices do not stretch the grid), the grid
// and its tiles.
void layOutTiles(Job& job) {
  rcConfig& cfg = job.base;
  // Inverted infinite bounds let the first vertex set both ends. With no indices they would stay
  // infinite, so build rejects empty input first.
  job.bmin = glm::vec3(INFINITY);
  job.bmax = glm::vec3(-INFINITY);
  for (int i : job.indices) {
    job.bmin = glm::min(job.bmin, job.vertices[i]);
    job.bmax = glm::max(job.bmax, job.vertices[i]);
  }
  // Room above the highest floor for the clearance test.
  job.bmax.y += job.config.agentHeight;
  int gridW = 0, gridH = 0;
  rcCalcGridSize(&job.bmin.x, &job.bmax.x, cfg.cs, &gridW, &gridH);
  // A footprint narrower than a cell can round to 0, which would leave no tiles.
  gridW = std::max(gridW, 1);
  gridH = std::max(gridH, 1);
  // Multiplied in 64 bits, since the product can exceed an int.
  if (static_cast<std::int64_t>(gridW) * gridH > kMaxCells)
    fail(Reason::TooLarge, "the input spans too many cells; use a larger cell size");
  // Size 0 means one square tile as long as the longer side.
  job.tileCells = job.config.tileSize > 0 ? job.config.tileSize : std::max(gridW, gridH);
  // Rounds up so that a partly filled last tile is kept: 130 cells in tiles of 64 give 193 / 64 =
  // 3.
  job.tilesX = (gridW + job.tileCells - 1) / job.tileCells;
  job.tilesZ = (gridH + job.tileCells - 1) / job.tileCells;
  cfg.tileSize = job.tileCells;
  cfg.width = job.tileCells + 2 * cfg.borderSize;
  cfg.height = job.tileCells + 2 * cfg.borderSize;
  rcVcopy(cfg.bmin, &job.bmin.x);
  rcVcopy(cfg.bmax, &job.bmax.x);
}

// Starts with every triangle unwalkable, and Recast marks those within the slope limit. Steep
// triangles stay in the tile lists, because they still block space when rasterised.
void markWalkable(Job& job) {
  job.areas.assign(job.triangleCount, RC_NULL_AREA);
  rcContext ctx(false);
  rcMarkWalkableTriangles(&ctx, job.base.walkableSlopeAngle, &job.vertices[0].x, static_cast<int>(job.vertices.size()),
                          job.indices.data(), job.triangleCount, job.areas.data());
  if (std::none_of(job.areas.begin(), job.areas.end(), [](unsigned char a) { return a != RC_NULL_AREA; }))
    fail(Reason::NoWalkableSurface, "no walkable surface: all " + std::to_string(job.triangleCount) +
                                        " triangles are steeper than " + std::to_string(job.config.agentMaxSlope) +
                                        " degrees");
}

// Each triangle goes to every tile its footprint (grown by the tile border) touches.
void sortTrianglesIntoTiles(Job& job) {
  job.tileTriangles.assign(static_cast<std::size_t>(job.tilesX) * job.tilesZ, {});
  const float tileWorld = job.tileCells * job.base.cs;
  const float border = job.base.borderSize * job.base.cs;
  for (int t = 0; t < job.triangleCount; ++t) {
    const glm::vec3& a = job.vertices[job.indices[3 * t]];
    const glm::vec3& b = job.vertices[job.indices[3 * t + 1]];
    const glm::vec3& c = job.vertices[job.indices[3 * t + 2]];
    const float x0 = std::min({a.x, b.x, c.x}) - border - job.bmin.x;
    const float x1 = std::max({a.x, b.x, c.x}) + border - job.bmin.x;
    const float z0 = std::min({a.z, b.z, c.z}) - border - job.bmin.z;
    const float z1 = std::max({a.z, b.z, c.z}) + border - job.bmin.z;
    // Example with 19.2 m tiles and a 1.5 m border: a triangle from x = 18 to 18.5 reaches 16.5 to
    // 20, so it joins tiles 0 and 1. Clamping is needed because the border pushes triangles at the
    // rim outside the grid, for instance to tile -1.
    const int tx0 = std::clamp(static_cast<int>(std::floor(x0 / tileWorld)), 0, job.tilesX - 1);
    const int tx1 = std::clamp(static_cast<int>(std::floor(x1 / tileWorld)), 0, job.tilesX - 1);
    const int tz0 = std::clamp(static_cast<int>(std::floor(z0 / tileWorld)), 0, job.tilesZ - 1);
    const int tz1 = std::clamp(static_cast<int>(std::floor(z1 / tileWorld)), 0, job.tilesZ - 1);
    for (int tz = tz0; tz <= tz1; ++tz)
      for (int tx = tx0; tx <= tx1; ++tx) job.tileTriangles[tz * job.tilesX + tx].push_back(t);
  }
}

// Clears each pointer, so tiles already freed or handed to the mesh are passed over.
void freeTiles(std::vector<TileOutput>& outputs) {
  for (TileOutput& o : outputs) {
    dtFree(o.data);
    o.data = nullptr;
  }
}

// Tiles are independent: a few threads take them in turn. The first error is rethrown.
std::vector<TileOutput> buildTiles(const Job& job) {
  const int tileTotal = job.tilesX * job.tilesZ;
  std::vector<TileOutput> outputs(tileTotal);
  std::vector<std::exception_ptr> errors(tileTotal);
  std::atomic<int> next{0};
  const auto work = [&] {
    // The atomic counter gives each tile number to one thread, and each thread writes only the
    // slots of its own tiles, so no lock is needed. With 3 tiles per row, number 7 is tx 1, tz 2.
    for (int i = next++; i < tileTotal; i = next++) {
      try {
        outputs[i] = buildTile(job, i % job.tilesX, i / job.tilesX);
      } catch (...) {
        // An exception leaving a thread function would end the program, so it is kept for the
        // caller's thread.
        errors[i] = std::current_exception();
      }
    }
  };
  // hardware_concurrency may return 0, which the lower bound turns into 1. The upper bound is at
  // least 1 because the grid has at least one tile.
  const int threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, std::min(8, tileTotal));
  {
    // The calling thread works too, so the pool starts one fewer. Leaving this block joins the
    // threads, and only then may outputs and errors be read.
    std::vector<std::jthread> pool;
    for (int i = 1; i < threads; ++i) pool.emplace_back(work);
    work();
  }
  // The error of the lowest tile number wins, whichever happened first, so reports are repeatable.
  // Finished tiles are freed before it is rethrown.
  for (const auto& e : errors)
    if (e) {
      freeTiles(outputs);
      std::rethrow_exception(e);
    }
  return outputs;
}

// The tiles into one Detour mesh; takes the tiles' data (freed on failure).
std::unique_ptr<NavMesh::Impl> assemble(const Job& job, std::vector<TileOutput>& outputs) {
  int filled = 0, maxPolys = 0;
  for (const TileOutput& o : outputs)
    if (o.data) {
      ++filled;
      maxPolys = std::max(maxPolys, o.polygons);
    }
  if (filled == 0) {
    std::ostringstream msg;
    msg << "no walkable surface: nothing in " << job.triangleCount << " triangles leaves room for an agent of radius "
        << job.config.agentRadius << " and height " << job.config.agentHeight;
    // Nothing needs freeing here, as every data pointer is null.
    fail(Reason::NoWalkableSurface, msg.str());
  }
  const auto refuse = [&](Reason reason, const char* why) {
    freeTiles(outputs);
    fail(reason, why);
  };
  // Detour packs salt, tile and polygon numbers into 32-bit references and wants 10 bits of salt.
  const int tileBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(filled))));
  const int polyBits = static_cast<int>(dtIlog2(dtNextPow2(static_cast<unsigned>(maxPolys))));
  // Of the 32 bits, 22 remain for tiles and polygons. 100 tiles round up to 128 and take 7 bits,
  // 3000 polygons round up to 4096 and take 12, and 19 fits.
  if (tileBits + polyBits > 22)
    refuse(Reason::TooLarge, "too many tiles or polygons for one mesh; use a larger tile or cell size");

  auto impl = std::make_unique<NavMesh::Impl>();
  impl->config = job.config;
  impl->boundsMin = job.bmin;
  impl->boundsMax = job.bmax;
  impl->mesh = dtAllocNavMesh();
  dtNavMeshParams params{};
  rcVcopy(params.orig, &job.bmin.x);
  params.tileWidth = job.tileCells * job.base.cs;
  params.tileHeight = params.tileWidth;
  // Only tiles with data are added, so the count of filled tiles is enough.
  params.maxTiles = filled;
  params.maxPolys = maxPolys;
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params)))
    refuse(Reason::Failed, "Detour refused the mesh parameters");
  for (TileOutput& o : outputs) {
    if (!o.data) continue;
    // With this flag the mesh frees the data itself, but only once addTile succeeds. After a
    // failure the bytes are still ours and refuse frees them.
    if (dtStatusFailed(impl->mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr)))
      refuse(Reason::Failed, "Detour refused a tile");
    o.data = nullptr;  // owned by the mesh now
  }
  if (!impl->finish()) fail(Reason::Failed, "cannot create a query for the mesh");
  return impl;
}

}  // namespace

std::unique_ptr<NavMesh> NavMeshBuilder::build(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                               const NavMeshConfig& config) {
  validate(vertices, indices, config);
  Job job;
  job.vertices = vertices;
  job.indices = indices;
  job.config = config;
  job.triangleCount = static_cast<int>(indices.size() / 3);
  if (job.triangleCount == 0) fail(Reason::NoWalkableSurface, "no walkable surface: the input has no triangles");
  job.base = recastConfig(config);
  layOutTiles(job);
  markWalkable(job);
  sortTrianglesIntoTiles(job);
  std::vector<TileOutput> tiles = buildTiles(job);
  // The NavMesh constructor is private and open to this class as a friend, which std::make_unique
  // is not.
  return std::unique_ptr<NavMesh>(new NavMesh(assemble(job, tiles)));
}

NavMeshBuildResult NavMeshBuilder::buildCached(std::span<const glm::vec3> vertices, std::span<const int> indices,
                                               const NavMeshConfig& config, const std::filesystem::path& cacheFolder) {
  // Checked before hashing so that bad input throws without touching the cache.
  validate(vertices, indices, config);
  const std::uint64_t key = inputHash(vertices, indices, config);
  NavMeshCache cache(cacheFolder);
  NavMeshBuildResult result;
  result.cacheFile = cache.fileFor(key);
  // A failed load is not an error: any problem is noted in cacheProblem and the mesh is built
  // afresh.
  if (auto loaded = cache.load(key, result.cacheProblem)) {
    result.mesh = std::move(loaded);
    result.loadedFromCache = true;
    return result;
  }
  result.mesh = build(vertices, indices, config);
  std::string writeProblem;
  // A failed write still returns the new mesh. Its message is appended, so an earlier load problem
  // is not lost.
  if (!cache.store(key, *result.mesh, writeProblem))
    result.cacheProblem += (result.cacheProblem.empty() ? "" : "; ") + writeProblem;
  return result;
}

}  // namespace prowl
