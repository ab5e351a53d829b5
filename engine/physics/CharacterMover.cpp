// The character's collide-and-slide: capsule sweeps against the colliders within reach of the
// move, slope and step rules, and pushes out of whatever it was left inside.
#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/physics/PhysicsChecks.h"

namespace prowl {

namespace {

constexpr int kSlideIterations = 4;
static_assert(3 * kSlideIterations + 1 <= kMaxMoveHits, "a move records one hit per slide iteration and a landing");

// The character capsule's bounds centred at c, with a margin for Bullet's contact tolerance.
void capsuleBounds(const ColliderRecord& r, glm::vec3 c, glm::vec3& lo, glm::vec3& hi) {
  const glm::vec3 half = glm::vec3(r.capRadius, r.capHalf + r.capRadius, r.capRadius) + glm::vec3(0.05f);
  lo = c - half;
  hi = c + half;
}

// Riding up a slope divides by the normal's y, so near-vertical surfaces stay walls whatever
// the limit: a limit of 90 degrees or more would otherwise launch the capsule up a wall.
float cosSlopeLimit(const ColliderRecord& r) {
  return std::max(std::cos(glm::radians(std::min(r.character.slopeLimit, 90.0f))) - 1e-4f, 0.02f);
}

std::uint8_t classify(glm::vec3 normal) {
  // The contact normal points from the obstacle to the capsule axis, so its slope tells
  // which part of the capsule touched.
  if (normal.y > 0.02f) return kCollidedBelow;
  if (normal.y < -0.02f) return kCollidedAbove;
  return kCollidedSides;
}

template <class Sweep>
void recordHit(std::vector<ControllerHit>& hits, std::uint8_t& flags, const Sweep& s, glm::vec3 moveDir,
               float moveLen) {
  ControllerHit h;
  h.handle = s.other ? s.other->handle() : ColliderHandle{};
  h.collider = s.other ? s.other->desc.owner : nullptr;
  h.point = s.point;
  h.normal = s.normal;
  h.moveDirection = moveDir;
  h.moveLength = moveLen;
  hits.push_back(h);
  flags |= classify(s.normal);
}

bool clipAgainst(glm::vec3& remaining, glm::vec3 n, const glm::vec3* planes, int count) {
  remaining -= n * glm::dot(remaining, n);
  for (int i = 0; i < count; ++i) {
    if (glm::dot(remaining, planes[i]) < -1e-6f) {
      // Wedged between two surfaces: only the crease between them is free.
      glm::vec3 crease = glm::cross(planes[i], n);
      const float l = glm::length(crease);
      if (l < 1e-5f) return false;
      crease /= l;
      remaining = crease * glm::dot(remaining, crease);
    }
  }
  return true;
}

}  // namespace

CharacterMover::CharacterMover(ColliderStore& store, BulletBridge& bridge, ColliderQueries& queries)
    : store_(store), bridge_(bridge), queries_(queries) {
  // Sized for a busy scene up front, so the first crowded moment does not allocate mid-play.
  pushes_.reserve(16);
  stepHits_.reserve(kMaxMoveHits);
  terrains_.reserve(8);
  others_.reserve(64);
}

void CharacterMover::gatherCandidates(ColliderRecord& r, glm::vec3 c, glm::vec3 displacement) {
  terrains_.clear();
  others_.clear();
  const float reach = glm::length(displacement) + r.character.stepOffset + r.character.skinWidth + 0.5f;
  const glm::vec3 extent(r.capRadius + reach, r.capHalf + r.capRadius + reach, r.capRadius + reach);
  store_.query(c - extent, c + extent, [&](ColliderRecord& o) {
    if (&o == &r || !o.alive || !o.solid() || sameGroup(o, r)) return;
    (o.desc.shape.type == ShapeType::Terrain ? terrains_ : others_).push_back(&o);
  });
}

CharacterMover::Sweep CharacterMover::sweep(ColliderRecord& r, glm::vec3 from, glm::vec3 delta) {
  Sweep s;
  const float len = glm::length(delta);
  if (len < 1e-7f) return s;
  float best = 1.0f;
  // The capsule's lowest sphere meets a heightfield first: the ground is solid below the
  // surface, so any part of the capsule inside it puts the bottom sphere inside too.
  const glm::vec3 bottom = from - glm::vec3(0.0f, r.capHalf, 0.0f);
  for (ColliderRecord* t : terrains_) {
    const auto h = shapemath::sweepSphereHeightGrid(t->grid, t->toLocal(bottom) - t->gridCorner, r.capRadius,
                                                    t->dirToLocal(delta), best);
    if (h && h->t < best) {
      best = h->t;
      s.hit = true;
      s.normal = glm::normalize(t->dirToWorld(h->normal));
      s.point = t->toWorld(h->point + t->gridCorner);
      s.other = t;
    }
  }
  if (!others_.empty()) {
    // Only colliders whose bounds meet the swept capsule's can be hit: the convex cast is
    // the dearest part of a move, and a crowd puts many colliders within a move's reach.
    glm::vec3 lo, hi;
    capsuleBounds(r, from, lo, hi);
    lo = glm::min(lo, lo + delta);
    hi = glm::max(hi, hi + delta);
    const SweepHit h = bridge_.sweepCapsule(r, from, delta, best, others_, lo, hi);
    if (h.hit) {
      best = h.fraction;
      static_cast<SweepHit&>(s) = h;
    }
  }
  s.fraction = best;
  s.distance = best * len;
  return s;
}

// A capsule resting on an edge sees a tilted contact normal; what counts is the surface under
// the contact, so steep contacts are probed straight down just past the edge.
bool CharacterMover::walkable(ColliderRecord& r, const Sweep& s) {
  const float cosLimit = cosSlopeLimit(r);
  if (s.normal.y >= cosLimit) return true;
  if (s.normal.y <= 0.02f) return false;
  glm::vec3 flat(s.normal.x, 0.0f, s.normal.z);
  flat = glm::length(flat) > 1e-5f ? glm::normalize(flat) : glm::vec3(0.0f);
  const glm::vec3 probe = s.point - flat * 0.02f + glm::vec3(0.0f, 0.05f, 0.0f);
  const RayResult hit = queries_.castRay(probe, glm::vec3(0.0f, -1.0f, 0.0f), 0.1f, kAllLayers, false, &r);
  return hit.record && hit.normal.y >= cosLimit;
}

glm::vec3 CharacterMover::slide(ColliderRecord& r, glm::vec3 c, glm::vec3 move, Pass pass,
                                std::vector<ControllerHit>& hits, std::uint8_t& flags, bool* blocked) {
  const bool vertical = pass == Pass::Vertical;
  const float skin = r.character.skinWidth;
  const float cosLimit = cosSlopeLimit(r);
  glm::vec3 remaining = move;
  const float moveLen = glm::length(move);
  const glm::vec3 passDir = vertical          ? glm::vec3(0.0f, move.y < 0.0f ? -1.0f : 1.0f, 0.0f)
                            : moveLen > 1e-7f ? move / moveLen
                                              : glm::vec3(0.0f);
  float travelled = 0.0f;
  glm::vec3 planes[kSlideIterations];
  int count = 0;
  for (int iter = 0; iter < kSlideIterations; ++iter) {
    const float len = glm::length(remaining);
    if (len < 1e-6f) break;
    const glm::vec3 dir = remaining / len;
    const Sweep s = sweep(r, c, dir * (len + skin));
    if (!s.hit) {
      c += remaining;
      break;
    }
    if (vertical && dir.y < 0.0f && walkable(r, s)) {
      // Landed: settle a skin width above the ground, lifting back out if a slide
      // brought the capsule closer than that.
      const float travel = std::clamp(s.distance - skin, -skin, len);
      c += dir * travel;
      recordHit(hits, flags, s, passDir, std::max(0.0f, travelled + travel));
      break;
    }
    const float travel = std::clamp(s.distance - skin, 0.0f, len);
    c += dir * travel;
    travelled += travel;
    recordHit(hits, flags, s, passDir, travelled);
    remaining = dir * (len - travel);
    glm::vec3 n = s.normal;
    if (!vertical && n.y >= cosLimit && count == 0) {
      // Up a walkable slope: keep the horizontal progress and rise with the surface.
      remaining.y = -(n.x * remaining.x + n.z * remaining.z) / n.y;
      planes[count++] = n;
      continue;
    }
    if (!vertical && n.y < cosLimit) {
      if (blocked) *blocked = true;
      const glm::vec3 flat(n.x, 0.0f, n.z);
      if (glm::length(flat) < 1e-4f) break;
      n = glm::normalize(flat);
      // Backing off along the move leaves a thinner gap the more glancing the hit;
      // restore a full skin width from the wall.
      const float gap = (s.distance - travel) * -glm::dot(dir, n);
      if (gap < skin && std::abs(s.normal.y) < 0.1f) c += n * (skin - gap);
    }
    if (!clipAgainst(remaining, n, planes, count)) break;
    planes[count++] = n;
  }
  return c;
}

// Step: up by the step offset (or to the ceiling), along, then back down onto the step. Taken
// only when it lands on a walkable surface above the ground left behind, no higher than the
// step offset, and gets further than the plain slide (slid) did.
glm::vec3 CharacterMover::climbStep(ColliderRecord& r, glm::vec3 c, glm::vec3 horizontal, glm::vec3 slid) {
  const float skin = r.character.skinWidth;
  stepHits_.clear();
  std::uint8_t stepFlags = kCollidedNone;
  const glm::vec3 up(0.0f, r.character.stepOffset, 0.0f);
  const Sweep su = sweep(r, c, up + glm::vec3(0.0f, skin, 0.0f));
  const float rise = su.hit ? std::clamp(su.distance - skin, 0.0f, r.character.stepOffset) : r.character.stepOffset;
  if (rise <= 1e-3f) return slid;
  const glm::vec3 raised = c + glm::vec3(0.0f, rise, 0.0f);
  const glm::vec3 along = slide(r, raised, horizontal, Pass::Horizontal, stepHits_, stepFlags, nullptr);
  const Sweep sd = sweep(r, along, glm::vec3(0.0f, -(rise + skin), 0.0f));
  bool ok = false;
  glm::vec3 landed = along;
  if (sd.hit) {
    landed = along - glm::vec3(0.0f, std::clamp(sd.distance - skin, -skin, rise), 0.0f);
    const float ground = c.y - r.capHalf - r.capRadius - skin;
    ok = sd.point.y > ground + 0.01f && sd.point.y <= ground + r.character.stepOffset + 1e-3f && walkable(r, sd);
    if (ok) recordHit(stepHits_, stepFlags, sd, glm::vec3(0.0f, -1.0f, 0.0f), along.y - landed.y);
  }
  const glm::vec3 hDir = horizontal / glm::length(horizontal);
  if (!ok || glm::dot(landed - c, hDir) <= glm::dot(slid - c, hDir) + 1e-4f) return slid;
  r.move.hits.insert(r.move.hits.end(), stepHits_.begin(), stepHits_.end());
  r.move.flags |= stepFlags;
  return landed;
}

glm::vec3 CharacterMover::recover(ColliderRecord& r, glm::vec3 c) {
  for (int iter = 0; iter < 3; ++iter) {
    pushes_.clear();
    const glm::vec3 bottom = c - glm::vec3(0.0f, r.capHalf, 0.0f);
    for (ColliderRecord* t : terrains_) {
      const glm::vec3 local = t->toLocal(bottom) - t->gridCorner;
      if (!shapemath::sphereOverlapsHeightGrid(t->grid, local, r.capRadius - 1e-4f)) continue;
      // Find the resting height by lowering the sphere onto the surface from above it.
      const glm::vec3 above(local.x, t->grid.maxHeight + r.capRadius + 0.05f, local.z);
      const glm::vec3 down(0.0f, std::min(local.y - above.y, -1e-3f), 0.0f);
      const auto h = shapemath::sweepSphereHeightGrid(t->grid, above, r.capRadius, down, 1.0f);
      if (h) {
        const float rise = above.y + down.y * h->t - local.y;
        if (rise > 1e-4f) pushes_.push_back(ContactPush{t, t->dirToWorld({0.0f, 1.0f, 0.0f}), rise});
      }
    }
    if (!others_.empty()) {
      glm::vec3 lo, hi;
      capsuleBounds(r, c, lo, hi);
      bridge_.contactPushes(r, c, others_, lo, hi, pushes_);
    }
    if (pushes_.empty()) break;
    glm::vec3 push(0.0f);
    for (const auto& p : pushes_) push += p.normal * (p.depth + 1e-3f);
    c += push;
  }
  return c;
}

bool CharacterMover::move(ColliderRecord& r, glm::vec3 displacement, float dt) {
  CharacterMove& m = r.move;
  m.hits.clear();
  m.flags = kCollidedNone;
  if (!r.inScene || !physicschecks::finite(displacement)) {
    r.velocity = glm::vec3(0.0f);
    r.grounded = false;
    m.velocity = r.velocity;
    m.isGrounded = false;
    m.position = r.desc.pose.position;
    return false;
  }
  gatherCandidates(r, r.desc.pose.position + r.capCenter, displacement);
  const glm::vec3 start = recover(r, r.desc.pose.position + r.capCenter);

  const glm::vec3 horizontal(displacement.x, 0.0f, displacement.z);
  const glm::vec3 vertical(0.0f, displacement.y, 0.0f);
  bool blocked = false;
  glm::vec3 c = slide(r, start, horizontal, Pass::Horizontal, m.hits, m.flags, &blocked);
  if (blocked && r.grounded && r.character.stepOffset > 0.0f && glm::length(horizontal) > 1e-6f)
    c = climbStep(r, start, horizontal, c);
  c = slide(r, c, vertical, Pass::Vertical, m.hits, m.flags, nullptr);

  r.desc.pose.position = c - r.capCenter;
  r.velocity = dt > 0.0f ? (c - start) / dt : glm::vec3(0.0f);
  r.grounded = (m.flags & kCollidedBelow) != 0;
  m.velocity = r.velocity;
  m.isGrounded = r.grounded;
  m.position = r.desc.pose.position;
  return true;
}

}  // namespace prowl
