// The closed-form ray and sweep tests against brute-force marching on seeded random cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <random>

#include "engine/physics/ShapeMath.h"

namespace prowl::shapemath {
namespace {

using Inside = std::function<bool(glm::vec3)>;

// First distance along the ray at which the point is strictly inside, or -1.
float march(glm::vec3 o, glm::vec3 d, float maxT, const Inside& inside, float step = 1e-3f) {
  // Both ends are tested up to rounding, and t = 0 is a valid answer, hence -1 for a miss. A solid
  // crossed in less than one step can be passed over.
  for (float t = 0.0f; t <= maxT; t += step)
    if (inside(o + d * t)) return t;
  return -1.0f;
}

// An analytic answer agrees with marching when every hit lies on the surface with nothing solid
// before it, and every miss leaves the slightly shrunken solid untouched (grazes may go either way).
void expectAgrees(const std::optional<RayHit>& hit, glm::vec3 o, glm::vec3 d, float maxT, const Inside& inside,
                  const Inside& shrunk, int& failures) {
  // Random origins often fall inside the solid. This must come first, since marching from there
  // would report an entry at 0.
  if (inside(o)) {
    EXPECT_FALSE(hit) << "a ray starting inside ignores the solid";
    failures += hit ? 1 : 0;
    return;
  }
  if (hit) {
    // Marching stops 2e-3 short of the hit, two of its steps, so rounding at the surface is not
    // taken for an earlier entry. For a hit nearer than that only the origin is tested, already
    // known to be outside.
    const float before = march(o, d, std::max(0.0f, hit->t - 2e-3f), inside);
    const bool onSurface = inside(o + d * (hit->t + 2e-3f)) || !shrunk(o + d * hit->t);
    if (before >= 0.0f || !onSurface || std::abs(glm::length(hit->normal) - 1.0f) > 1e-3f) ++failures;
  } else if (march(o, d, maxT, shrunk) >= 0.0f) {
    ++failures;
  }
}

TEST(ShapeMathTest, RaysAgreeWithMarchingForBoxesSpheresAndCapsules) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int boxFailures = 0, sphereFailures = 0, capsuleFailures = 0;
  for (int i = 0; i < 1500; ++i) {
    const glm::vec3 o(3.0f * u(rng), 3.0f * u(rng), 3.0f * u(rng));
    // The small offset keeps a draw of three zeros from being normalised into NaN.
    const glm::vec3 d = glm::normalize(glm::vec3(u(rng), u(rng), u(rng)) + glm::vec3(1e-4f));
    // Half extents run from 0.3 to 1.3, and below r from 0.2 to 1 and h from 0.2 to 1.2, so no
    // solid degenerates.
    const glm::vec3 half(0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng), 0.8f + 0.5f * u(rng));
    const float r = 0.6f + 0.4f * u(rng), h = 0.7f + 0.5f * u(rng);
    auto box = [&](float shrink) {
      // Captured by value because shrink is a parameter that is gone once the outer lambda
      // returns.
      return [=](glm::vec3 p) {
        return std::abs(p.x) < half.x - shrink && std::abs(p.y) < half.y - shrink && std::abs(p.z) < half.z - shrink;
      };
    };
    auto sphere = [&](float shrink) { return [=](glm::vec3 p) { return glm::length(p) < r - shrink; }; };
    auto capsule = [&](float shrink) {
      // The core runs along y from -h to h, so the whole capsule is 2 (h + r) tall: 2.6 for h =
      // 0.7 and r = 0.6.
      return [=](glm::vec3 p) { return glm::length(p - closestOnSegment(p, {0, -h, 0}, {0, h, 0})) < r - shrink; };
    };
    expectAgrees(rayBox(o, d, half, 5.0f), o, d, 5.0f, box(0.0f), box(1e-3f), boxFailures);
    expectAgrees(raySphere(o, d, r, 5.0f), o, d, 5.0f, sphere(0.0f), sphere(1e-3f), sphereFailures);
    expectAgrees(rayCapsule(o, d, r, h, 5.0f), o, d, 5.0f, capsule(0.0f), capsule(1e-3f), capsuleFailures);
  }
  EXPECT_EQ(boxFailures, 0);
  EXPECT_EQ(sphereFailures, 0);
  EXPECT_EQ(capsuleFailures, 0);
}

TEST(ShapeMathTest, BoxRayNormalNamesTheFaceEntered) {
  // The third argument holds half extents: the top face is at y = 2, so a ray from y = 5 travels
  // 3. Two direction components are zero, which a slab test must cope with.
  const auto hit = rayBox({0.2f, 5.0f, -0.1f}, {0, -1, 0}, {1, 2, 1}, 10.0f);
  ASSERT_TRUE(hit);
  EXPECT_FLOAT_EQ(hit->t, 3.0f);
  EXPECT_EQ(hit->normal, glm::vec3(0, 1, 0));
  EXPECT_FALSE(rayBox({0.2f, 5.0f, -0.1f}, {0, -1, 0}, {1, 2, 1}, 2.9f)) << "beyond the maximum distance";
  EXPECT_FALSE(rayBox({0.2f, 5.0f, -0.1f}, {0, 1, 0}, {1, 2, 1}, 10.0f)) << "pointing away";
}

TEST(ShapeMathTest, TrianglesAreHitFromTheFrontOnly) {
  // The winding sets the front: cross(b - a, c - a) = (0, 0, 1) x (1, 0, 0) = (0, 1, 0).
  const glm::vec3 a(0, 0, 0), b(0, 0, 1), c(1, 0, 0);  // faces +y
  const auto front = rayTriangle({0.2f, 1.0f, 0.2f}, {0, -1, 0}, a, b, c, 5.0f);
  ASSERT_TRUE(front);
  EXPECT_FLOAT_EQ(front->t, 1.0f);
  EXPECT_NEAR(front->normal.y, 1.0f, 1e-6f);
  EXPECT_FALSE(rayTriangle({0.2f, -1.0f, 0.2f}, {0, 1, 0}, a, b, c, 5.0f));
  // The slanted edge is x + z = 1, and this point has 1.8.
  EXPECT_FALSE(rayTriangle({0.9f, 1.0f, 0.9f}, {0, -1, 0}, a, b, c, 5.0f)) << "outside the triangle";
}

TEST(ShapeMathTest, SphereSweepsAgreeWithSteppingTheSphere) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int failures = 0, hits = 0;
  for (int i = 0; i < 3000; ++i) {
    const glm::vec3 a(u(rng), 0.3f * u(rng), u(rng)), b(u(rng), 0.3f * u(rng), u(rng) + 1.5f),
        c(u(rng) + 1.5f, 0.3f * u(rng), u(rng));
    glm::vec3 ta = a, tb = b, tc = c;
    // Swapping two corners reverses the normal, so every triangle faces up, towards spheres whose
    // delta always points down.
    if (glm::cross(tb - ta, tc - ta).y < 0.0f) std::swap(tb, tc);
    const float r = 0.3f + 0.2f * u(rng);
    const glm::vec3 start(2.0f * u(rng), 1.0f + u(rng), 2.0f * u(rng));
    const glm::vec3 delta(2.0f * u(rng), -2.0f + u(rng), 2.0f * u(rng));
    // Here t is a fraction of delta, not a distance, the same measure as hit->t.
    auto touching = [&](float t, float shrink) {
      const glm::vec3 p = start + delta * t;
      return glm::length(p - closestOnTriangle(p, ta, tb, tc)) < r - shrink;
    };
    // A sphere already touching at the start has no first contact to compare, so the case is
    // dropped.
    if (touching(0.0f, 0.0f)) continue;
    const auto hit = sweepSphereTriangle(start, r, delta, ta, tb, tc, 1.0f);
    const glm::vec3 n = glm::normalize(glm::cross(tb - ta, tc - ta));
    // The whole sphere starts behind the plane here. One that straddles the plane beside the
    // triangle goes on to the stepping comparison.
    if (glm::dot(n, start - ta) < -r) {
      failures += hit ? 1 : 0;  // only the front of a surface stops a sphere
      continue;
    }
    float first = -1.0f;
    // The longest delta is about 4.1, so a step moves the sphere at most about 0.0008, less than
    // the 1e-3 it is shrunk by.
    for (float t = 0.0f; t <= 1.0f; t += 2e-4f) {
      if (touching(t, 1e-3f)) {
        first = t;
        break;
      }
    }
    if (hit) {
      ++hits;
      const glm::vec3 at = start + delta * hit->t;
      const float gap = glm::length(at - hit->point) - r;
      // Just before the reported time the full sphere must still be clear. Times under 2e-3 are
      // exempt, as the start was already found clear.
      const bool earlier = hit->t > 2e-3f && touching(hit->t - 2e-3f, 0.0f);
      // Three things must hold: the contact is one radius from the centre, nothing was touched
      // earlier, and the contact point lies on the triangle, where its closest point is itself.
      if (std::abs(gap) > 1e-3f || earlier ||
          glm::length(closestOnTriangle(hit->point, ta, tb, tc) - hit->point) > 1e-3f)
        ++failures;
    } else if (first >= 0.0f) {
      ++failures;
    }
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(hits, 300) << "the cases exercise hits, not only misses";
}

TEST(ShapeMathTest, HeightGridRayAndSweepFollowTheSurface) {
  // A 3 x 3 grid with one raised corner: the split decides the height in between.
  const float heights[9] = {0, 0, 0, 0, 0, 0, 0, 0, 2};
  // Three samples a side at spacing 1 cover x and z from 0 to 2; the last value matches the
  // highest sample.
  const HeightGrid g{heights, 3, 1.0f, 1.0f, 2.0f};
  // At x = z = 1.75 the surface is 2 (3.5 - 3) = 1, so the ray from y = 5 travels 4.
  const auto down = rayHeightGrid(g, {1.75f, 5.0f, 1.75f}, {0, -1, 0}, 10.0f);
  ASSERT_TRUE(down);
  EXPECT_NEAR(5.0f - down->t, 1.0f, 1e-4f) << "h = 2 (x + z - 3) on the upper triangle of the last cell";
  // This ray starts off the grid and has to enter it. It falls 0.2 per unit of x, so from y = 0.5
  // it lands after 2.5, at x = 1.5 in the flat second cell.
  const auto slanted = rayHeightGrid(g, {-1.0f, 0.5f, 0.5f}, glm::normalize(glm::vec3(1, -0.2f, 0)), 10.0f);
  ASSERT_TRUE(slanted);
  EXPECT_NEAR(slanted->normal.y, 1.0f, 1e-5f);
  EXPECT_NEAR(-1.0f + slanted->t * glm::normalize(glm::vec3(1, -0.2f, 0)).x, 1.5f, 1e-3f);
  EXPECT_FALSE(rayHeightGrid(g, {0.5f, -1.0f, 0.5f}, {0, 1, 0}, 10.0f)) << "not from below";
  EXPECT_FALSE(rayHeightGrid(g, {5.0f, 1.0f, 0.5f}, {1, 0, 0}, 10.0f)) << "off the grid";

  // The centre stops at y = 0.5, so 3 - 4t = 0.5 gives t = 0.625 of the delta.
  const auto land = sweepSphereHeightGrid(g, {0.5f, 3.0f, 0.5f}, 0.5f, {0, -4, 0}, 1.0f);
  ASSERT_TRUE(land);
  EXPECT_NEAR(3.0f - 4.0f * land->t, 0.5f, 1e-4f) << "rests one radius above the flat part";
  EXPECT_TRUE(sphereOverlapsHeightGrid(g, {0.5f, 0.4f, 0.5f}, 0.5f));
  EXPECT_FALSE(sphereOverlapsHeightGrid(g, {0.5f, 0.6f, 0.5f}, 0.5f));
  EXPECT_TRUE(sphereOverlapsHeightGrid(g, {0.5f, -3.0f, 0.5f}, 0.5f)) << "under the ground counts as inside";
}

TEST(ShapeMathTest, BoxesAndCapsulesOverlapAHeightGridExactlyWhenSomePartIsUnderIt) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  float heights[36];
  for (float& h : heights) h = 0.6f * u(rng);
  const HeightGrid g{heights, 6, 1.0f, 1.0f, 0.6f};
  // The reference height. The diagonal joins h10 and h01, and both formulas agree along it, so the
  // side that takes fx + fz = 1 does not matter.
  auto surface = [&](glm::vec3 p) {  // the same split as the grid
    const int c = std::clamp(int(p.x), 0, 4), r = std::clamp(int(p.z), 0, 4);
    const float fx = p.x - float(c), fz = p.z - float(r);
    const float h00 = g.at(c, r), h10 = g.at(c + 1, r), h01 = g.at(c, r + 1), h11 = g.at(c + 1, r + 1);
    return fx + fz <= 1.0f ? h00 + fx * (h10 - h00) + fz * (h01 - h00)
                           : h11 + (1.0f - fx) * (h01 - h11) + (1.0f - fz) * (h10 - h11);
  };
  int wrong = 0, overlaps = 0;
  for (int i = 0; i < 400; ++i) {
    // Centres stay between 1.5 and 3.5, and a box reaches at most 0.8 times the root of 3, about
    // 1.39, from its centre. All samples therefore stay over the 5 x 5 cells and the grid's border
    // plays no part.
    const glm::vec3 center(1.5f + 2.0f * u(rng), 1.6f * u(rng), 1.5f + 2.0f * u(rng));
    const glm::vec3 half(0.2f + 0.6f * u(rng), 0.2f + 0.6f * u(rng), 0.2f + 0.6f * u(rng));
    const glm::mat3 axes =
        glm::mat3_cast(glm::normalize(glm::quat(u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f, u(rng) - 0.5f)));
    const float radius = 0.2f + 0.4f * u(rng);
    // Half of the capsule's core, along the turned y axis; a draw near 0 makes the capsule almost
    // a sphere.
    const glm::vec3 tip = axes[1] * (0.5f * u(rng));
    // Lowest clearance above the surface over points filling each shape.
    float boxClear = 1e9f, capClear = 1e9f;
    constexpr int kN = 16;
    for (int a = 0; a <= kN; ++a) {
      for (int b = 0; b <= kN; ++b) {
        for (int c = 0; c <= kN; ++c) {
          // Maps 0, 8 and 16 to -1, 0 and 1, so the 17 points per axis include the box's corners
          // and faces.
          const glm::vec3 f = glm::vec3(a, b, c) / float(kN) * 2.0f - 1.0f;
          const glm::vec3 p = center + axes * (f * half);
          boxClear = std::min(boxClear, p.y - surface(p));
          const glm::vec3 inBall = f * radius;
          if (glm::length(f) <= 1.0f) {
            // Balls at five places along the core stand for the capsule, with both ends included.
            for (float s : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
              const glm::vec3 q = center + tip * s + inBall;
              capClear = std::min(capClear, q.y - surface(q));
            }
          }
        }
      }
    }
    const bool box = boxOverlapsHeightGrid(g, center, axes, half);
    const bool cap = capsuleOverlapsHeightGrid(g, center - tip, center + tip, radius);
    overlaps += box ? 1 : 0;
    // Sampling can miss a graze, so only clear answers count against the closed form.
    if ((box && boxClear > 0.05f) || (!box && boxClear < -1e-3f)) ++wrong;
    if ((cap && capClear > 0.05f) || (!cap && capClear < -1e-3f)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  // Counts box overlaps only, out of 400 cases; without these bounds a function that always gave
  // one answer could meet mostly cases where it was right.
  EXPECT_GT(overlaps, 80);
  EXPECT_LT(overlaps, 320) << "the cases cover both answers";
}

}  // namespace
}  // namespace prowl::shapemath
