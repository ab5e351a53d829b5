// Navigation mesh queries on Detour, and the mesh's binary form.
#include "engine/nav/NavMesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourStatus.h>

#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>

#include "engine/nav/NavMeshImpl.h"

namespace prowl {
namespace {

// Answers point and path queries on a Detour navigation mesh and converts the mesh to and from a
// flat byte blob. Queries snap their input to a polygon first and return nothing when none is in
// reach. The blob holds a header, the build settings, the bounds, Detour's grid parameters, then
// each tile with its size in front. serialize and deserialize must keep the same field order and
// types, as nothing in the blob names its fields. Loading checks each tile's layout before handing
// it to Detour, and finish then creates the query object and counts tiles and polygons.
constexpr std::uint32_t kBlobMagic = 0x564e5750;  // "PWNV"
constexpr std::uint32_t kBlobVersion = 1;
// Size of the search's node pool; a search that uses it up ends with a partial path.
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 4096;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Writer {
 public:
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out_.insert(out_.end(), p, p + sizeof(T));
  }
  void bytes(const unsigned char* p, int n) { out_.insert(out_.end(), p, p + n); }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> in) : in_(in) {}
  template <class T>
  bool get(T& v) {
    // Compares with the bytes left instead of adding to pos_, which cannot overflow because pos_
    // never passes the size. On failure, neither v nor the position changes.
    if (in_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(&v, in_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  // Returns a pointer into the input, without copying, so it is valid only as long as the caller's
  // bytes are. It may have any alignment.
  const std::uint8_t* take(std::size_t n) {
    if (in_.size() - pos_ < n) return nullptr;
    const auto* p = in_.data() + pos_;
    pos_ += n;
    return p;
  }
  bool atEnd() const { return pos_ == in_.size(); }

 private:
  std::span<const std::uint8_t> in_;
  std::size_t pos_ = 0;
};

// Detour trusts the counts in a tile header when it lays the tile out; check they fit the bytes.
bool tileLayoutFits(const unsigned char* data, int size) {
  if (size < static_cast<int>(sizeof(dtMeshHeader))) return false;
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof h);
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
  const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return false;
  // Our builds make no off-mesh links.
  if (h.polyCount == 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return false;
  if (h.detailMeshCount != h.polyCount) return false;
  // The terms follow the order in which Detour packs a tile, and the pointer walk further down
  // must skip the same blocks.
  std::int64_t need = dtAlign4(sizeof(dtMeshHeader));
  need += dtAlign4(sizeof(float) * 3 * static_cast<std::int64_t>(h.vertCount));
  need += dtAlign4(sizeof(dtPoly) * static_cast<std::int64_t>(h.polyCount));
  need += dtAlign4(sizeof(dtLink) * static_cast<std::int64_t>(h.maxLinkCount));
  need += dtAlign4(sizeof(dtPolyDetail) * static_cast<std::int64_t>(h.detailMeshCount));
  need += dtAlign4(sizeof(float) * 3 * static_cast<std::int64_t>(h.detailVertCount));
  need += dtAlign4(4 * static_cast<std::int64_t>(h.detailTriCount));
  need += dtAlign4(sizeof(dtBVNode) * static_cast<std::int64_t>(h.bvNodeCount));
  need += dtAlign4(sizeof(dtOffMeshConnection) * static_cast<std::int64_t>(h.offMeshConCount));
  // Exactly what Detour packs: any other size is a layout from a build with other struct sizes.
  if (need != size) return false;

  // Indices that queries follow without checking.
  const unsigned char* at = data + dtAlign4(sizeof(dtMeshHeader));
  at += dtAlign4(sizeof(float) * 3 * h.vertCount);
  // The arrays are copied out because the source may be unaligned for these structs.
  std::vector<dtPoly> polys(h.polyCount);
  std::memcpy(polys.data(), at, sizeof(dtPoly) * h.polyCount);
  at += dtAlign4(sizeof(dtPoly) * h.polyCount) + dtAlign4(sizeof(dtLink) * h.maxLinkCount);
  std::vector<dtPolyDetail> details(h.detailMeshCount);
  std::memcpy(details.data(), at, sizeof(dtPolyDetail) * h.detailMeshCount);
  at += dtAlign4(sizeof(dtPolyDetail) * h.detailMeshCount) + dtAlign4(sizeof(float) * 3 * h.detailVertCount);
  const unsigned char* tris = at;
  at += dtAlign4(4 * h.detailTriCount);
  std::vector<dtBVNode> nodes(h.bvNodeCount);
  std::memcpy(nodes.data(), at, sizeof(dtBVNode) * h.bvNodeCount);

  for (int i = 0; i < h.polyCount; ++i) {
    const dtPoly& poly = polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) return false;
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return false;
      const unsigned short nei = poly.neis[j];
      // Within a tile, 0 means no neighbour and other values are the polygon index plus one, so
      // with 10 polygons the value 10 is valid and means polygon 9. Edges with DT_EXT_LINK lead to
      // another tile and hold no index.
      if (!(nei & DT_EXT_LINK) && nei > h.polyCount) return false;
    }
    const dtPolyDetail& d = details[i];
    // Added in 64 bits, so a huge base cannot wrap around and pass.
    if (static_cast<std::int64_t>(d.vertBase) + d.vertCount > h.detailVertCount ||
        static_cast<std::int64_t>(d.triBase) + d.triCount > h.detailTriCount)
      return false;
    for (int t = 0; t < d.triCount; ++t)
      for (int k = 0; k < 3; ++k)
        if (tris[(d.triBase + t) * 4 + k] >= poly.vertCount + d.vertCount) return false;
  }
  for (const dtBVNode& n : nodes)
    if (n.i >= h.polyCount || -n.i > h.bvNodeCount) return false;
  return true;
}

// Both ends are allowed; NaN and infinity are not.
bool sane(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

}  // namespace

NavMesh::Impl::~Impl() {
  // The query keeps a pointer to the mesh, so it goes first. Loads that fail halfway also end
  // here, with either pointer possibly null.
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
}

// To be called once the tiles have been added, since it counts them; a mesh without tiles is
// reported as a failure.
bool NavMesh::Impl::finish() {
  query = dtAllocNavMeshQuery();
  if (!query || dtStatusFailed(query->init(mesh, kQueryNodes))) return false;
  tiles = 0;
  polygons = 0;
  // The const reference selects the public getTile; dtNavMesh keeps its non-const overload
  // private.
  const dtNavMesh& m = *mesh;
  for (int i = 0; i < m.getMaxTiles(); ++i) {
    const dtMeshTile* tile = m.getTile(i);
    if (!tile || !tile->header || !tile->dataSize) continue;
    ++tiles;
    polygons += tile->header->polyCount;
  }
  return tiles > 0;
}

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

const NavMeshConfig& NavMesh::config() const { return impl_->config; }
int NavMesh::tileCount() const { return impl_->tiles; }
int NavMesh::polygonCount() const { return impl_->polygons; }
glm::vec3 NavMesh::boundsMin() const { return impl_->boundsMin; }
glm::vec3 NavMesh::boundsMax() const { return impl_->boundsMax; }

std::optional<glm::vec3> NavMesh::nearestPoint(const glm::vec3& position, float maxDistance, int areaMask) const {
  // The negated comparison also turns away a NaN distance.
  if (!finite(position) || !(maxDistance >= 0.0f) || !std::isfinite(maxDistance)) return std::nullopt;
  dtQueryFilter filter;
  navAreaFilter(filter, areaMask);
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  glm::vec3 found{0.0f};
  const dtStatus status = impl_->query->findNearestPoly(&position.x, extents, &filter, &ref, &found.x);
  // Detour reports success with a null polygon when nothing is in the box.
  if (dtStatusFailed(status) || ref == 0) return std::nullopt;
  // The search region is a box; the promise is a distance.
  if (glm::distance(found, position) > maxDistance) return std::nullopt;
  return found;
}

std::optional<NavPath> NavMesh::findPath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                                         float snapDistance) const {
  if (!finite(from) || !finite(to) || !(snapDistance >= 0.0f)) return std::nullopt;
  // A dtNavMeshQuery keeps its search state inside itself, so this object, which crowds on this
  // mesh also use, must not run two searches at once.
  dtNavMeshQuery& q = *impl_->query;
  dtQueryFilter filter;
  navAreaFilter(filter, areaMask);
  // Here the box itself is the limit: a point near its corner may be farther away than
  // snapDistance, unlike in nearestPoint.
  const float extents[3] = {snapDistance, snapDistance, snapDistance};
  dtPolyRef startRef = 0, endRef = 0;
  glm::vec3 start{0.0f}, end{0.0f};
  if (dtStatusFailed(q.findNearestPoly(&from.x, extents, &filter, &startRef, &start.x)) || !startRef)
    return std::nullopt;
  if (dtStatusFailed(q.findNearestPoly(&to.x, extents, &filter, &endRef, &end.x)) || !endRef) return std::nullopt;

  std::vector<dtPolyRef> polys(kMaxPathPolys);
  int polyCount = 0;
  const dtStatus status =
      q.findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(), &polyCount, kMaxPathPolys);
  if (dtStatusFailed(status) || polyCount == 0) return std::nullopt;
  NavPath path;
  // Detour can succeed without reaching the goal, so the last polygon is compared with the wanted
  // one too.
  path.partial = dtStatusDetail(status, DT_PARTIAL_RESULT) || polys[polyCount - 1] != endRef;
  // Moves the end to the point of the last reached polygon closest to the goal, so that the
  // corners stop inside the corridor found.
  if (path.partial) q.closestPointOnPoly(polys[polyCount - 1], &to.x, &end.x, nullptr);

  std::vector<glm::vec3> corners(kMaxPathPolys);
  int cornerCount = 0;
  // Turns the polygon corridor into corner points, written as plain floats straight into the
  // vector, which works because a glm::vec3 is three packed floats.
  q.findStraightPath(&start.x, &end.x, polys.data(), polyCount, &corners[0].x, nullptr, nullptr, &cornerCount,
                     kMaxPathPolys);
  corners.resize(cornerCount);
  // Starts at the second corner, so a path of one corner has length 0.
  for (int i = 1; i < cornerCount; ++i) path.length += glm::distance(corners[i - 1], corners[i]);
  path.corners = std::move(corners);
  return path;
}

std::vector<std::uint8_t> NavMesh::serialize() const {
  Writer w;
  w.put(kBlobMagic);
  w.put(kBlobVersion);
  const NavMeshConfig& c = impl_->config;
  w.put(c.cellSize);
  w.put(c.cellHeight);
  w.put(c.agentRadius);
  w.put(c.agentHeight);
  w.put(c.agentMaxClimb);
  w.put(c.agentMaxSlope);
  w.put(c.tileSize);
  w.put(impl_->boundsMin);
  w.put(impl_->boundsMax);
  const dtNavMesh& mesh = *impl_->mesh;
  const dtNavMeshParams* p = mesh.getParams();
  w.put(p->orig[0]);
  w.put(p->orig[1]);
  w.put(p->orig[2]);
  w.put(p->tileWidth);
  w.put(p->tileHeight);
  w.put(p->maxTiles);
  w.put(p->maxPolys);
  // Counted in finish with the same test as the loop below, so the count matches the tiles
  // written.
  w.put(static_cast<std::int32_t>(impl_->tiles));
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header || !tile->dataSize) continue;
    w.put(static_cast<std::int32_t>(tile->dataSize));
    w.bytes(tile->data, tile->dataSize);
  }
  return w.take();
}

std::unique_ptr<NavMesh> NavMesh::deserialize(std::span<const std::uint8_t> bytes) {
  Reader r(bytes);
  std::uint32_t magic = 0, version = 0;
  if (!r.get(magic) || !r.get(version) || magic != kBlobMagic || version != kBlobVersion) return nullptr;
  auto impl = std::make_unique<Impl>();
  NavMeshConfig& c = impl->config;
  dtNavMeshParams params{};
  std::int32_t tileCount = 0;
  if (!r.get(c.cellSize) || !r.get(c.cellHeight) || !r.get(c.agentRadius) || !r.get(c.agentHeight) ||
      !r.get(c.agentMaxClimb) || !r.get(c.agentMaxSlope) || !r.get(c.tileSize) || !r.get(impl->boundsMin) ||
      !r.get(impl->boundsMax) || !r.get(params.orig[0]) || !r.get(params.orig[1]) || !r.get(params.orig[2]) ||
      !r.get(params.tileWidth) || !r.get(params.tileHeight) || !r.get(params.maxTiles) || !r.get(params.maxPolys) ||
      !r.get(tileCount))
    return nullptr;
  // Checked before init, which derives its allocations and tile lookup from these parameters.
  if (!sane(c.cellSize, 1e-3f, 100.0f) || !sane(c.cellHeight, 1e-3f, 100.0f) || !sane(params.tileWidth, 1e-3f, 1e6f) ||
      !sane(params.tileHeight, 1e-3f, 1e6f) || params.maxTiles <= 0 || params.maxPolys <= 0 || tileCount <= 0 ||
      tileCount > params.maxTiles)
    return nullptr;

  impl->mesh = dtAllocNavMesh();
  // From here on, returning early destroys impl, which frees the mesh and the tiles it has taken
  // over.
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) return nullptr;
  for (int i = 0; i < tileCount; ++i) {
    std::int32_t size = 0;
    if (!r.get(size) || size <= 0) return nullptr;
    const std::uint8_t* src = r.take(static_cast<std::size_t>(size));
    if (!src || !tileLayoutFits(src, size)) return nullptr;
    // Must come from dtAlloc, as DT_TILE_FREE_DATA makes the mesh release it with Detour's own
    // allocator.
    auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
    if (!data) return nullptr;
    std::memcpy(data, src, size);
    if (dtStatusFailed(impl->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      // Ownership passes only when addTile succeeds, so a refused tile is still ours to free.
      dtFree(data);
      return nullptr;
    }
  }
  // Bytes left over after the last tile make the blob invalid, just as missing ones do.
  if (!r.atEnd() || !impl->finish()) return nullptr;
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

}  // namespace prowl
