// Closed-form collision tests used by the physics queries.
#include "engine/physics/ShapeMath.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace prowl::shapemath {

namespace {

// Solves ray, sweep and overlap queries with direct algebra, keeping no state between calls. The
// grid queries narrow the work to the cells under the query, split each cell into two triangles
// along the same diagonal, and pass those to the triangle tests. Rays measure t as distance, so
// their direction must have unit length, while sweeps measure t as a fraction of delta. Searches
// over several candidates keep the nearest hit, and the sweeps also shrink their limit to it so
// that later candidates must come sooner.
constexpr float kInf = std::numeric_limits<float>::infinity();

void keepNearest(std::optional<RayHit>& best, const std::optional<RayHit>& h) {
  if (h && (!best || h->t < best->t)) best = h;
}

// Lowest root of a t^2 + b t + c = 0 in (0, maxRoot).
bool lowestRoot(float a, float b, float c, float maxRoot, float& root) {
  // With a near zero there is no quadratic to solve: the sphere is not moving, or it moves
  // parallel to the tested edge, where the edge's end vertices cover the contact.
  if (std::abs(a) < 1e-12f) return false;
  const float det = b * b - 4.0f * a * c;
  if (det < 0.0f) return false;
  const float s = std::sqrt(det);
  float r1 = (-b - s) / (2.0f * a), r2 = (-b + s) / (2.0f * a);
  // A negative a, as in the edge equation of the sweep, reverses the order of the roots. For a =
  // -1, b = 3, c = -2, r1 starts as 2 and r2 as 1.
  if (r1 > r2) std::swap(r1, r2);
  if (r1 > 0.0f && r1 < maxRoot) {
    root = r1;
    return true;
  }
  if (r2 > 0.0f && r2 < maxRoot) {
    root = r2;
    return true;
  }
  return false;
}

// Writes p as a + u(c - a) + v(b - a) and checks the weights, so p should already lie in the
// triangle's plane. The small slack keeps points on a shared edge from being refused by both
// neighbours; a triangle without area contains nothing.
bool insideTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 v0 = c - a, v1 = b - a, v2 = p - a;
  const float d00 = glm::dot(v0, v0), d01 = glm::dot(v0, v1), d02 = glm::dot(v0, v2);
  const float d11 = glm::dot(v1, v1), d12 = glm::dot(v1, v2);
  const float denom = d00 * d11 - d01 * d01;
  if (std::abs(denom) < 1e-20f) return false;
  const float u = (d11 * d02 - d01 * d12) / denom, v = (d00 * d12 - d01 * d02) / denom;
  const float eps = 1e-6f;
  return u >= -eps && v >= -eps && u + v <= 1.0f + eps;
}

// The first digit steps along x and the second along z, so p10 is the next column and p01 the next
// row.
struct Corners {
  glm::vec3 p00, p10, p01, p11;
};

Corners cellCorners(const HeightGrid& g, int cx, int cz) {
  const float x0 = float(cx) * g.cellX, x1 = float(cx + 1) * g.cellX;
  const float z0 = float(cz) * g.cellZ, z1 = float(cz + 1) * g.cellZ;
  return Corners{
      {x0, g.at(cx, cz), z0}, {x1, g.at(cx + 1, cz), z0}, {x0, g.at(cx, cz + 1), z1}, {x1, g.at(cx + 1, cz + 1), z1}};
}

// Both triangles of a cell are flat, so its surface never rises above the highest corner. That
// makes this a valid bound for skipping cells.
float cellMax(const Corners& k) { return std::max(std::max(k.p00.y, k.p10.y), std::max(k.p01.y, k.p11.y)); }

// Turns an x-z rectangle into inclusive cell indices clipped to the grid. There is one cell fewer
// than samples per side, hence resolution - 2. With 2 m cells, x from 3 to 5 gives columns 1 to 2;
// a rectangle entirely at negative x gives an upper index below 0, and the result is false.
bool cellRange(const HeightGrid& g, float x0, float x1, float z0, float z1, int& cx0, int& cx1, int& cz0, int& cz1) {
  const int last = g.resolution - 2;
  cx0 = std::max(0, int(std::floor(x0 / g.cellX)));
  cx1 = std::min(last, int(std::floor(x1 / g.cellX)));
  cz0 = std::max(0, int(std::floor(z0 / g.cellZ)));
  cz1 = std::min(last, int(std::floor(z1 / g.cellZ)));
  return cx0 <= cx1 && cz0 <= cz1;
}

// Interpolates on the same two triangles the other tests use, so the height agrees with them. With
// fx = 0.75, fz = 0.5, h10 = 2, h01 = 4 and h11 = 6, the sum exceeds 1 and the second triangle
// gives 6 - 0.5 - 2 = 3.5. Positions off the grid are clamped to its border.
float gridHeightAt(const HeightGrid& g, float x, float z) {
  const float gx = std::clamp(x / g.cellX, 0.0f, float(g.resolution - 1));
  const float gz = std::clamp(z / g.cellZ, 0.0f, float(g.resolution - 1));
  // A point on the far border belongs to the last cell with a fraction of 1; without the cap, the
  // c + 1 and r + 1 samples would lie outside the grid.
  const int c = std::min(int(gx), g.resolution - 2), r = std::min(int(gz), g.resolution - 2);
  const float fx = gx - float(c), fz = gz - float(r);
  const float h00 = g.at(c, r), h10 = g.at(c + 1, r), h01 = g.at(c, r + 1), h11 = g.at(c + 1, r + 1);
  if (fx + fz <= 1.0f) return h00 + fx * (h10 - h00) + fz * (h01 - h00);
  return h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
}

}  // namespace

// Intersects the ray's intervals between the three pairs of planes. Starting from [0, maxT] makes
// the entry 0 for an origin inside. The outputs are written only on success.
bool rayAabb(glm::vec3 o, glm::vec3 d, glm::vec3 lo, glm::vec3 hi, float maxT, float& tEnter, float& tExit) {
  float t0 = 0.0f, t1 = maxT;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to these planes never crosses them, so it is either between them for its
    // whole length or misses; dividing by d[i] would give infinities or NaN.
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    const float inv = 1.0f / d[i];
    float a = (lo[i] - o[i]) * inv, b = (hi[i] - o[i]) * inv;
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    if (t0 > t1) return false;
  }
  tEnter = t0;
  tExit = t1;
  return true;
}

// Same interval method as rayAabb, but the start is unbounded so that the true entry plane is
// known. An origin strictly inside gives no hit, while one on a face and heading inward hits at t
// = 0.
std::optional<RayHit> rayBox(glm::vec3 o, glm::vec3 d, glm::vec3 half, float maxT) {
  if (std::abs(o.x) < half.x && std::abs(o.y) < half.y && std::abs(o.z) < half.z) return std::nullopt;
  float t0 = -kInf, t1 = kInf;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < -half[i] || o[i] > half[i]) return std::nullopt;
      continue;
    }
    float a = (-half[i] - o[i]) / d[i], b = (half[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    // The last slab entered is the face that is hit, so its axis supplies the normal.
    if (a > t0) {
      t0 = a;
      axis = i;
    }
    t1 = std::min(t1, b);
    if (t0 > t1) return std::nullopt;
  }
  if (axis < 0 || t0 < 0.0f || t0 > maxT) return std::nullopt;
  RayHit h;
  h.t = t0;
  h.normal[axis] = d[axis] > 0.0f ? -1.0f : 1.0f;
  return h;
}

// Solves t^2 + 2bt + c = 0, which has no leading factor because d has unit length. For o = (-5, 0,
// 0), d = (1, 0, 0) and radius 2, b = -5 and c = 21, so disc = 4 and t = 5 - 2 = 3.
std::optional<RayHit> raySphere(glm::vec3 o, glm::vec3 d, float radius, float maxT) {
  const float c = glm::dot(o, o) - radius * radius;
  if (c < 0.0f) return std::nullopt;
  const float b = glm::dot(o, d);
  // The origin is outside here, so a ray heading away from the centre cannot meet the sphere.
  if (b > 0.0f) return std::nullopt;
  const float disc = b * b - c;
  if (disc < 0.0f) return std::nullopt;
  const float t = -b - std::sqrt(disc);
  if (t < 0.0f || t > maxT || radius <= 0.0f) return std::nullopt;
  return RayHit{t, (o + d * t) / radius};
}

// Tests the side as an endless cylinder around y cut to the segment, then a sphere at each end.
// The nearest of the three is the surface hit.
std::optional<RayHit> rayCapsule(glm::vec3 o, glm::vec3 d, float radius, float halfSegment, float maxT) {
  const glm::vec3 top(0.0f, halfSegment, 0.0f);
  const glm::vec3 axisPoint = closestOnSegment(o, -top, top);
  if (glm::dot(o - axisPoint, o - axisPoint) < radius * radius) return std::nullopt;
  std::optional<RayHit> best;
  const float a = d.x * d.x + d.z * d.z;
  // A ray along y can reach only the caps, and a would be a zero divisor.
  if (a > 1e-12f) {
    const float b = o.x * d.x + o.z * d.z;
    const float c = o.x * o.x + o.z * o.z - radius * radius;
    const float disc = b * b - a * c;
    if (disc >= 0.0f) {
      const float t = (-b - std::sqrt(disc)) / a;
      const glm::vec3 p = o + d * t;
      // Hits beyond the segment's ends are left to the cap spheres.
      if (t >= 0.0f && t <= maxT && std::abs(p.y) <= halfSegment && radius > 0.0f)
        best = RayHit{t, glm::vec3(p.x, 0.0f, p.z) / radius};
    }
  }
  // Subtracting a cap's centre from the origin moves that cap to the local origin, as raySphere
  // expects. The second call adds top because the lower centre is -top.
  keepNearest(best, raySphere(o - top, d, radius, maxT));
  keepNearest(best, raySphere(o + top, d, radius, maxT));
  return best;
}

// Solves o + d t = a + u e1 + v e2 by determinants. det is positive only when d runs against the
// normal e1 x e2, which is how back faces drop out.
std::optional<RayHit> rayTriangle(glm::vec3 o, glm::vec3 d, glm::vec3 a, glm::vec3 b, glm::vec3 c, float maxT) {
  const glm::vec3 e1 = b - a, e2 = c - a;
  const glm::vec3 p = glm::cross(d, e2);
  const float det = glm::dot(e1, p);
  if (det <= 1e-12f) return std::nullopt;  // back face or edge-on
  const float inv = 1.0f / det;
  const glm::vec3 s = o - a;
  const float u = glm::dot(s, p) * inv;
  // The slack on u and v keeps a ray along the diagonal shared by two triangles from slipping
  // between them.
  if (u < -1e-6f || u > 1.0f + 1e-6f) return std::nullopt;
  const glm::vec3 q = glm::cross(s, e1);
  const float v = glm::dot(d, q) * inv;
  if (v < -1e-6f || u + v > 1.0f + 1e-6f) return std::nullopt;
  const float t = glm::dot(e2, q) * inv;
  if (t < 0.0f || t > maxT) return std::nullopt;
  return RayHit{t, glm::normalize(glm::cross(e1, e2))};
}

glm::vec3 closestOnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  // Both ends practically coincide, so either is the answer and the division below is avoided.
  if (len2 < 1e-12f) return a;
  return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

glm::vec3 closestOnTriangle(glm::vec3 p, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // Voronoi regions of the triangle, after Ericson.
  const glm::vec3 ab = b - a, ac = c - a, ap = p - a;
  const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
  // The corner and edge regions are ruled out one after another, and the final interior case
  // relies on that.
  if (d1 <= 0.0f && d2 <= 0.0f) return a;
  const glm::vec3 bp = p - b;
  const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
  if (d3 >= 0.0f && d4 <= d3) return b;
  const float vc = d1 * d4 - d3 * d2;
  // d1 and -d3 are proportional to the distances from a and b along the edge. On an edge of length
  // 4 with p one unit along, d1 = 4 and d3 = -12, giving 4 / 16 = 0.25.
  if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
  const glm::vec3 cp = p - c;
  const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
  if (d6 >= 0.0f && d5 <= d6) return c;
  const float vb = d5 * d2 - d1 * d6;
  if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
  const float va = d3 * d6 - d5 * d4;
  if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // Inside the face, va, vb and vc are the unscaled weights of a, b and c; dividing by their sum
  // makes them add up to 1.
  const float denom = 1.0f / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

glm::vec3 closestOnBox(glm::vec3 p, glm::vec3 half) { return glm::clamp(p, -half, half); }

std::optional<SweepHit> sweepSphereTriangle(glm::vec3 center, float radius, glm::vec3 delta, glm::vec3 a, glm::vec3 b,
                                            glm::vec3 c, float maxT) {
  const glm::vec3 cr = glm::cross(b - a, c - a);
  const float crLen = glm::length(cr);
  if (crLen < 1e-12f) return std::nullopt;
  const glm::vec3 n = cr / crLen;
  const float d0 = glm::dot(n, center - a);
  const float nv = glm::dot(n, delta);
  // Only the side of the sphere's centre relative to the plane counts here. A centre slightly
  // behind the face, by up to the radius, still goes on to the contact tests.
  if (d0 < -radius) return std::nullopt;                // behind the face
  if (d0 >= radius && nv >= 0.0f) return std::nullopt;  // in front and not approaching

  // Already touching at the start.
  const glm::vec3 q = closestOnTriangle(center, a, b, c);
  const glm::vec3 away = center - q;
  const float dist2 = glm::dot(away, away);
  if (dist2 < radius * radius) {
    const float dist = std::sqrt(dist2);
    // With the centre practically on the triangle there is no usable direction away from it, so
    // the face normal stands in.
    return SweepHit{0.0f, q, dist > 1e-6f ? away / dist : n};
  }

  // The face: the sphere meets the plane inside the triangle.
  if (d0 >= radius) {
    // The centre has to travel until its distance from the plane equals the radius. With d0 = 5,
    // radius = 1 and nv = -8, that is at t0 = 0.5.
    const float t0 = (radius - d0) / nv;
    if (t0 > maxT) return std::nullopt;
    const glm::vec3 p = center + delta * t0 - n * radius;
    // If the plane is met outside the triangle, the sphere can still reach a border later, so the
    // search continues instead of failing.
    if (insideTriangle(p, a, b, c)) return SweepHit{t0, p, n};
  }

  // Otherwise a vertex or an edge comes first.
  float best = maxT;
  // best serves as both the result and the upper limit for lowestRoot, so each later vertex or
  // edge replaces it only with an earlier contact.
  bool found = false;
  glm::vec3 contact(0.0f);
  const float vv = glm::dot(delta, delta);
  const glm::vec3 verts[3] = {a, b, c};
  for (const glm::vec3& v : verts) {
    float t;
    const glm::vec3 cv = center - v;
    // The roots are the times at which the centre is exactly one radius from the vertex.
    if (lowestRoot(vv, 2.0f * glm::dot(delta, cv), glm::dot(cv, cv) - radius * radius, best, t)) {
      best = t;
      found = true;
      contact = v;
    }
  }
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 p1 = verts[i], p2 = verts[(i + 1) % 3];
    const glm::vec3 edge = p2 - p1, base = p1 - center;
    const float edge2 = glm::dot(edge, edge), edgeVel = glm::dot(edge, delta), edgeBase = glm::dot(edge, base);
    // The quadratic for the distance to the edge's infinite line, multiplied through by edge2 to
    // avoid a division. qa is zero or negative, and zero when the motion is parallel to the edge.
    const float qa = edge2 * -vv + edgeVel * edgeVel;
    const float qb = edge2 * (2.0f * glm::dot(delta, base)) - 2.0f * edgeVel * edgeBase;
    const float qc = edge2 * (radius * radius - glm::dot(base, base)) + edgeBase * edgeBase;
    float t;
    if (lowestRoot(qa, qb, qc, best, t)) {
      // The contact's position along the edge, 0 at p1 and 1 at p2. Outside that range the line is
      // touched beyond the edge, and the time is discarded without lowering best.
      const float f = (edgeVel * t - edgeBase) / edge2;
      if (f >= 0.0f && f <= 1.0f) {
        best = t;
        found = true;
        contact = p1 + edge * f;
      }
    }
  }
  if (!found) return std::nullopt;
  const glm::vec3 at = center + delta * best;
  const glm::vec3 nrm = at - contact;
  const float len = glm::length(nrm);
  return SweepHit{best, contact, len > 1e-6f ? nrm / len : n};
}

std::optional<RayHit> rayHeightGrid(const HeightGrid& g, glm::vec3 o, glm::vec3 d, float maxT) {
  // The bounds are padded in height so that flat ground still has some thickness. They assume
  // heights between 0 and maxHeight.
  const glm::vec3 lo(0.0f, -1e-3f, 0.0f);
  const glm::vec3 hi(float(g.resolution - 1) * g.cellX, g.maxHeight + 1e-3f, float(g.resolution - 1) * g.cellZ);
  float tEnter, tExit;
  if (!rayAabb(o, d, lo, hi, maxT, tEnter, tExit)) return std::nullopt;
  const glm::vec3 p = o + d * tEnter;
  const int last = g.resolution - 2;
  // Rounding can put the entry point just outside the border, so the starting cell is clamped.
  int cx = std::clamp(int(std::floor(p.x / g.cellX)), 0, last);
  int cz = std::clamp(int(std::floor(p.z / g.cellZ)), 0, last);
  const int stepX = d.x > 0.0f ? 1 : -1, stepZ = d.z > 0.0f ? 1 : -1;
  float tMaxX = kInf, tMaxZ = kInf, tDeltaX = kInf, tDeltaZ = kInf;
  if (std::abs(d.x) > 1e-12f) {
    // Distance to the next column line in the ray's direction; tDeltaX is the distance between
    // lines. With 2 m cells, cx = 1, o.x = 3 and d.x = 0.5, the line at x = 4 is 2 away and later
    // ones follow every 4. An axis without motion keeps infinity and is never stepped.
    tMaxX = (float(cx + (d.x > 0.0f ? 1 : 0)) * g.cellX - o.x) / d.x;
    tDeltaX = g.cellX / std::abs(d.x);
  }
  if (std::abs(d.z) > 1e-12f) {
    tMaxZ = (float(cz + (d.z > 0.0f ? 1 : 0)) * g.cellZ - o.z) / d.z;
    tDeltaZ = g.cellZ / std::abs(d.z);
  }
  float tIn = tEnter;
  for (;;) {
    const float tOut = std::min(std::min(tMaxX, tMaxZ), tExit);
    const Corners k = cellCorners(g, cx, cz);
    // Skip cells the ray passes entirely above.
    if (std::min(o.y + d.y * tIn, o.y + d.y * tOut) <= cellMax(k) + 1e-4f) {
      std::optional<RayHit> best = rayTriangle(o, d, k.p00, k.p01, k.p10, maxT);
      keepNearest(best, rayTriangle(o, d, k.p10, k.p01, k.p11, maxT));
      // Cells are visited in ray order, so the first one with a hit ends the walk; only its two
      // triangles need comparing.
      if (best) return best;
    }
    if (tOut >= tExit) return std::nullopt;
    // Crosses whichever grid line comes first, and the crossing becomes the entry distance of the
    // next cell.
    if (tMaxX < tMaxZ) {
      cx += stepX;
      tIn = tMaxX;
      tMaxX += tDeltaX;
    } else {
      cz += stepZ;
      tIn = tMaxZ;
      tMaxZ += tDeltaZ;
    }
    if (cx < 0 || cx > last || cz < 0 || cz > last) return std::nullopt;
  }
}

std::optional<SweepHit> sweepSphereHeightGrid(const HeightGrid& g, glm::vec3 center, float radius, glm::vec3 delta,
                                              float maxT) {
  // The cell range covers the whole path widened by the radius, since the sphere can touch ground
  // beside the line of its centre.
  const glm::vec3 end = center + delta * maxT;
  int cx0, cx1, cz0, cz1;
  if (!cellRange(g, std::min(center.x, end.x) - radius, std::max(center.x, end.x) + radius,
                 std::min(center.z, end.z) - radius, std::max(center.z, end.z) + radius, cx0, cx1, cz0, cz1))
    return std::nullopt;
  const float lowest = std::min(center.y, end.y) - radius;
  // The normal must oppose the motion by more than a thousandth of the path's length, so contact
  // with ground the sphere merely slides along does not count.
  const float approach = -1e-3f * glm::length(delta);
  std::optional<SweepHit> best;
  float limit = maxT;
  auto consider = [&](const std::optional<SweepHit>& h) {
    // Contacts the sphere is not moving into (sliding along, leaving) do not stop it.
    if (h && h->t <= limit && glm::dot(h->normal, delta) < approach) {
      best = h;
      // Only accepted contacts lower the limit. An ignored one must not hide a later contact that
      // really blocks the sphere.
      limit = h->t;
    }
  };
  for (int cz = cz0; cz <= cz1; ++cz) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const Corners k = cellCorners(g, cx, cz);
      // Even at the lowest point of its path the sphere stays above this cell.
      if (lowest > cellMax(k)) continue;
      consider(sweepSphereTriangle(center, radius, delta, k.p00, k.p01, k.p10, limit));
      consider(sweepSphereTriangle(center, radius, delta, k.p10, k.p01, k.p11, limit));
    }
  }
  return best;
}

bool sphereOverlapsHeightGrid(const HeightGrid& g, glm::vec3 center, float radius) {
  int cx0, cx1, cz0, cz1;
  if (!cellRange(g, center.x - radius, center.x + radius, center.z - radius, center.z + radius, cx0, cx1, cz0, cz1))
    return false;
  const float xMax = float(g.resolution - 1) * g.cellX, zMax = float(g.resolution - 1) * g.cellZ;
  // A centre at or under the surface overlaps however far the triangles are, because the ground is
  // treated as solid. This applies only within the grid's outline.
  if (center.x >= 0.0f && center.x <= xMax && center.z >= 0.0f && center.z <= zMax &&
      center.y <= gridHeightAt(g, center.x, center.z))
    return true;
  const float r2 = radius * radius;
  for (int cz = cz0; cz <= cz1; ++cz) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const Corners k = cellCorners(g, cx, cz);
      if (center.y - radius > cellMax(k)) continue;
      const glm::vec3 q1 = closestOnTriangle(center, k.p00, k.p01, k.p10);
      if (glm::dot(center - q1, center - q1) < r2) return true;
      const glm::vec3 q2 = closestOnTriangle(center, k.p10, k.p01, k.p11);
      if (glm::dot(center - q2, center - q2) < r2) return true;
    }
  }
  return false;
}

namespace {

// Closest points of two segments (after Ericson); returns the squared distance.
float segmentSegmentDistance2(glm::vec3 p1, glm::vec3 q1, glm::vec3 p2, glm::vec3 q2) {
  const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
  float s = 0.0f, t = 0.0f;
  // Segments without length are treated as points. Handling them first keeps a and e from being
  // zero divisors below.
  if (a <= 1e-12f && e <= 1e-12f) return glm::dot(r, r);
  if (a <= 1e-12f) {
    t = std::clamp(f / e, 0.0f, 1.0f);
  } else {
    const float c = glm::dot(d1, r);
    if (e <= 1e-12f) {
      s = std::clamp(-c / a, 0.0f, 1.0f);
    } else {
      const float b = glm::dot(d1, d2), denom = a * e - b * b;
      // Parallel segments have no single closest pair, so s starts at 0 and t is derived from it.
      s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
      t = (b * s + f) / e;
      if (t < 0.0f) {
        t = 0.0f;
        // Once t is clamped to an end of the second segment, the earlier s is no longer the
        // closest, so it is computed again for that end.
        s = std::clamp(-c / a, 0.0f, 1.0f);
      } else if (t > 1.0f) {
        t = 1.0f;
        s = std::clamp((b - c) / a, 0.0f, 1.0f);
      }
    }
  }
  const glm::vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
  return glm::dot(diff, diff);
}

// Uses the same equations as rayTriangle, but accepts either side of the triangle, and t runs from
// 0 at p to 1 at q because d is the whole segment.
bool segmentCrossesTriangle(glm::vec3 p, glm::vec3 q, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  const glm::vec3 d = q - p, e1 = b - a, e2 = c - a;
  const glm::vec3 h = glm::cross(d, e2);
  const float det = glm::dot(e1, h);
  // A segment parallel to the plane reports no crossing; segmentTriangleDistance2 then finds any
  // contact through its end points and the edges.
  if (std::abs(det) < 1e-12f) return false;
  const float inv = 1.0f / det;
  const glm::vec3 s = p - a;
  const float u = glm::dot(s, h) * inv;
  if (u < 0.0f || u > 1.0f) return false;
  const glm::vec3 k = glm::cross(s, e1);
  const float v = glm::dot(d, k) * inv;
  if (v < 0.0f || u + v > 1.0f) return false;
  const float t = glm::dot(e2, k) * inv;
  return t >= 0.0f && t <= 1.0f;
}

// Cells under an x-z rectangle, with a callback per cell that stops the walk by returning true.
template <class F>
bool anyCell(const HeightGrid& g, float x0, float x1, float z0, float z1, float lowest, F&& f) {
  int cx0, cx1, cz0, cz1;
  if (!cellRange(g, x0, x1, z0, z1, cx0, cx1, cz0, cz1)) return false;
  for (int cz = cz0; cz <= cz1; ++cz) {
    for (int cx = cx0; cx <= cx1; ++cx) {
      const Corners k = cellCorners(g, cx, cz);
      // The shape's lowest point is above every corner, so the callback is not needed for this
      // cell.
      if (lowest > cellMax(k)) continue;
      if (f(k)) return true;
    }
  }
  return false;
}

// Counts points on the surface as below it. Outside the grid's outline there is no ground, so the
// clamped height is not consulted.
bool belowSurface(const HeightGrid& g, glm::vec3 p) {
  const float xMax = float(g.resolution - 1) * g.cellX, zMax = float(g.resolution - 1) * g.cellZ;
  return p.x >= 0.0f && p.x <= xMax && p.z >= 0.0f && p.z <= zMax && p.y <= gridHeightAt(g, p.x, p.z);
}

}  // namespace

float segmentTriangleDistance2(glm::vec3 p, glm::vec3 q, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // The crossing must be tested first: a segment piercing the middle of the face has its ends and
  // all three edges at a distance. Without a crossing, the minimum lies at a segment end or on an
  // edge, which the remaining tests cover.
  if (segmentCrossesTriangle(p, q, a, b, c)) return 0.0f;
  const glm::vec3 cp = closestOnTriangle(p, a, b, c), cq = closestOnTriangle(q, a, b, c);
  float best = std::min(glm::dot(p - cp, p - cp), glm::dot(q - cq, q - cq));
  best = std::min(best, segmentSegmentDistance2(p, q, a, b));
  best = std::min(best, segmentSegmentDistance2(p, q, b, c));
  best = std::min(best, segmentSegmentDistance2(p, q, c, a));
  return best;
}

bool boxTriangleOverlap(glm::vec3 half, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
  // Separating axes: the box's three, the triangle's normal, and the nine edge cross products.
  const glm::vec3 v[3] = {a, b, c};
  for (int i = 0; i < 3; ++i) {
    const float lo = std::min({a[i], b[i], c[i]}), hi = std::max({a[i], b[i], c[i]});
    if (lo > half[i] || hi < -half[i]) return false;
  }
  const glm::vec3 e[3] = {b - a, c - b, a - c};
  const glm::vec3 n = glm::cross(e[0], e[1]);
  // r0 is the box's reach along n, scaled by n's length just like the dot product, so n needs no
  // normalizing. With half = (1, 2, 1), n = (0, 3, 0) and a.y = 2.5, 7.5 exceeds 6 and the shapes
  // are apart.
  const float r0 = half.x * std::abs(n.x) + half.y * std::abs(n.y) + half.z * std::abs(n.z);
  if (std::abs(glm::dot(n, a)) > r0) return false;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      glm::vec3 axis(0.0f);
      axis[j] = 1.0f;
      axis = glm::cross(axis, e[i]);
      // An edge parallel to this box axis gives a zero vector, which cannot separate anything.
      if (glm::dot(axis, axis) < 1e-12f) continue;
      const float p0 = glm::dot(axis, v[0]), p1 = glm::dot(axis, v[1]), p2 = glm::dot(axis, v[2]);
      const float r = half.x * std::abs(axis.x) + half.y * std::abs(axis.y) + half.z * std::abs(axis.z);
      if (std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r) return false;
    }
  }
  // No axis separates the two, so they meet. The comparisons are strict, and mere touching counts
  // as overlap.
  return true;
}

bool capsuleOverlapsHeightGrid(const HeightGrid& g, glm::vec3 a, glm::vec3 b, float radius) {
  // Catches a capsule with an end buried too deep to be near any triangle.
  if (belowSurface(g, a) || belowSurface(g, b)) return true;
  const float r2 = radius * radius;
  return anyCell(g, std::min(a.x, b.x) - radius, std::max(a.x, b.x) + radius, std::min(a.z, b.z) - radius,
                 std::max(a.z, b.z) + radius, std::min(a.y, b.y) - radius, [&](const Corners& k) {
                   // Compares squared distances from the capsule's core segment, so no root is
                   // needed; touching at exactly the radius is not an overlap.
                   return segmentTriangleDistance2(a, b, k.p00, k.p01, k.p10) < r2 ||
                          segmentTriangleDistance2(a, b, k.p10, k.p01, k.p11) < r2;
                 });
}

bool boxOverlapsHeightGrid(const HeightGrid& g, glm::vec3 center, const glm::mat3& axes, glm::vec3 half) {
  if (belowSurface(g, center)) return true;
  // The box's extent along each world axis.
  const glm::vec3 reach = glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
  // The axes are perpendicular unit vectors, so the transpose is the inverse rotation.
  const glm::mat3 toBox = glm::transpose(axes);
  return anyCell(g, center.x - reach.x, center.x + reach.x, center.z - reach.z, center.z + reach.z, center.y - reach.y,
                 [&](const Corners& k) {
                   const glm::vec3 p00 = toBox * (k.p00 - center), p10 = toBox * (k.p10 - center);
                   const glm::vec3 p01 = toBox * (k.p01 - center), p11 = toBox * (k.p11 - center);
                   // Corners are moved into the box's frame because boxTriangleOverlap expects an
                   // axis-aligned box at the origin.
                   return boxTriangleOverlap(half, p00, p01, p10) || boxTriangleOverlap(half, p10, p01, p11);
                 });
}

}  // namespace prowl::shapemath
