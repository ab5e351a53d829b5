// Sphere sweeps through a bare physics world: the distance to the first contact against each kind
// of shape, and what the sweep passes over (triggers, other layers, moving bodies, what it starts in).
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCaster.h"

namespace prowl {
namespace {

constexpr float kRadius = 0.2f;

ColliderDesc at(ShapeDesc shape, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
  ColliderDesc d;
  d.shape = std::move(shape);
  d.pose.position = position;
  d.pose.rotation = rotation;
  return d;
}

struct ShapeCase {
  const char* name;
  ColliderDesc collider;
  glm::vec3 origin, direction;
  float expected;  // distance the centre travels to the contact
};

TEST(SphereCasterTest, StopsAtTheFirstContactWithEachShape) {
  auto flat = std::make_shared<Heightfield>(3, glm::vec3(10, 4, 10), std::vector<float>(9, 0.25f));  // 1 m high
  auto tri = std::make_shared<TriangleMesh>();
  tri->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, -5}};  // facing up
  tri->indices = {0, 1, 2};
  const ShapeCase cases[] = {
      {"box face", at(ShapeDesc::box({2, 2, 2}), {0, 0, 5}), {0, 0, 0}, {0, 0, 1}, 4.0f - kRadius},
      // Past the edge at x = 1 the sphere meets the edge, later than the grown face would say.
      {"box edge",
       at(ShapeDesc::box({2, 2, 2}), {0, 0, 5}),
       {1.1f, 0, 0},
       {0, 0, 1},
       4.0f - std::sqrt(kRadius * kRadius - 0.1f * 0.1f)},
      {"turned box",
       at(ShapeDesc::box({2, 2, 2}), {0, 0, 5}, glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0))),
       {0, 0, 0},
       {0, 0, 1},
       5.0f - std::sqrt(2.0f) - kRadius},
      {"sphere", at(ShapeDesc::sphere(1), {0, 3, 0}), {0, 0, 0}, {0, 1, 0}, 2.0f - kRadius},
      {"capsule side", at(ShapeDesc::capsule(0.5f, 3), {4, 0, 0}), {0, 1, 0}, {1, 0, 0}, 3.5f - kRadius},
      {"terrain", at(ShapeDesc::terrain(flat), {-5, 0, -5}), {0, 3, 0}, {0, -1, 0}, 2.0f - kRadius},
      {"mesh", at(ShapeDesc::triangles(tri), {0, 0, 0}), {-2, 2, -2}, {0, -1, 0}, 2.0f - kRadius},
  };
  for (const ShapeCase& c : cases) {
    PhysicsWorld world;
    const ColliderHandle h = world.addCollider(c.collider);
    SphereCaster caster(world);
    const auto hit = caster.cast(c.origin, kRadius, c.direction, 20);
    ASSERT_TRUE(hit) << c.name;
    EXPECT_NEAR(hit->distance, c.expected, 2e-3f) << c.name;
    EXPECT_EQ(hit->handle, h) << c.name;
    // The contact lies one radius from the centre, against the normal.
    const glm::vec3 centre = c.origin + glm::normalize(c.direction) * hit->distance;
    EXPECT_NEAR(glm::length(centre - hit->point), kRadius, 2e-3f) << c.name;
    EXPECT_GT(glm::dot(hit->normal, -c.direction), 0.0f) << c.name;
    // Short of the contact, nothing.
    EXPECT_FALSE(caster.cast(c.origin, kRadius, c.direction, c.expected - 0.01f)) << c.name;
  }
}

TEST(SphereCasterTest, PassesOverWhatItIsToldToAndWhatItStartsIn) {
  PhysicsWorld world;
  ColliderDesc trigger = at(ShapeDesc::box({2, 2, 2}), {0, 0, 2});
  trigger.isTrigger = true;
  world.addCollider(trigger);
  ColliderDesc otherLayer = at(ShapeDesc::box({2, 2, 2}), {0, 0, 5});
  otherLayer.layer = 9;
  world.addCollider(otherLayer);
  const ColliderHandle body = world.addCollider(at(ShapeDesc::sphere(0.5f), {0, 0, 8}));
  world.setRigidBody(body, RigidBodyDesc{});
  CharacterDesc animal;
  animal.radius = 0.4f;
  animal.height = 1.2f;
  animal.pose.position = {0, -0.6f, 11};
  world.addCharacter(animal);
  const ColliderHandle wall = world.addCollider(at(ShapeDesc::box({4, 4, 1}), {0, 0, 14}));
  world.addCollider(at(ShapeDesc::box({1, 1, 1}), {0, 0, 0}));  // around the origin

  SphereCaster caster(world);
  SphereCastFilter filter;
  filter.layerMask = ~layerBit(9);
  filter.staticOnly = true;
  auto hit = caster.cast({0, 0, 0}, kRadius, {0, 0, 1}, 20, filter);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->handle, wall);
  EXPECT_NEAR(hit->distance, 13.5f - kRadius, 2e-3f);

  // Without the filter's exclusions the trigger still never counts, but the rest do, nearest first.
  hit = caster.cast({0, 0, 0}, kRadius, {0, 0, 1}, 20);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 4.0f - kRadius, 2e-3f);
  filter.includeTriggers = true;
  filter.staticOnly = false;
  hit = caster.cast({0, 0, 0}, kRadius, {0, 0, 1}, 20, filter);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 1.0f - kRadius, 2e-3f);

  EXPECT_FALSE(caster.cast({0, 0, 0}, kRadius, {0, 0, 0}, 20));
  EXPECT_FALSE(caster.cast({0, 0, 0}, -1, {0, 0, 1}, 20));
  EXPECT_FALSE(caster.cast({0, 0, 0}, kRadius, {0, 0, 1}, 0));
}

}  // namespace
}  // namespace prowl
