// PhysicsWorld on its own: character moves, queries, triggers, bodies and refused data.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "engine/physics/Heightfield.h"
#include "engine/physics/PhysicsWorld.h"

namespace prowl {
namespace {

// Exercises the collision world by building small scenes, moving things through them and comparing
// the results with positions worked out from the scene's geometry. Two helpers build colliders and
// the standard capsule, and fixtures hold a fresh world per test, so no state passes from one test
// to another. Character tests advance the world with moveCharacter at the frame time below, while
// body and trigger tests advance it with stepFixed or step. Trigger events queue up in the world
// until they are taken, so several tests drain the queue first to isolate the event they check.
constexpr float kDt = 1.0f / 60.0f;

// The size is the full extent, not half of it: a box centred at y = -0.5 with height 1 has its top
// at y = 0. The wall and floor positions expected below are all worked out that way.
ColliderDesc boxAt(glm::vec3 center, glm::vec3 size, std::uint32_t layer = 0, bool trigger = false) {
  ColliderDesc d;
  d.shape = ShapeDesc::box(size);
  d.pose.position = center;
  d.layer = layer;
  d.isTrigger = trigger;
  return d;
}

// The centre sits 1 m above the pose and the height is 2 m, so the pose position is the capsule's
// lowest point and can be read as its feet. Skin width, step offset and slope limit keep their
// defaults, which the tests below rely on.
CharacterDesc capsuleAt(glm::vec3 feet) {
  CharacterDesc d;
  d.radius = 0.5f;
  d.height = 2.0f;
  d.center = glm::vec3(0.0f, 1.0f, 0.0f);
  d.pose.position = feet;
  return d;
}

// A floor whose top is y = 0 and a character standing on it, moved as the player controller
// does: a horizontal velocity plus gravity that is held at -2 m/s while grounded.
struct CharacterScene : ::testing::Test {
  PhysicsWorld world;
  ColliderHandle floor;
  ColliderHandle character;
  // Carried from one walk to the next, as a controller would carry it. Moving or reconfiguring the
  // character does not reset it, nor does calling moveCharacter directly.
  float verticalSpeed = 0.0f;

  void SetUp() override {
    // The floor reaches 30 m from the origin in x and z, which is enough for every walk in these
    // scenes.
    floor = world.addCollider(boxAt({0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f}));
    // Starts 0.1 m up, slightly above the resting height of 0.08 m, so the first moves have to
    // settle it on the floor.
    character = world.addCharacter(capsuleAt({0.0f, 0.1f, 0.0f}));
  }

  const CharacterMove& walk(glm::vec3 velocity) {
    // The speed is reset before gravity is added, so a grounded frame asks for -2 - 15/60 = -2.25
    // m/s, or 0.0375 m downward. That steady push keeps the floor contact being found; with no
    // downward part a move could lose the ground.
    if (world.characterGrounded(character) && verticalSpeed < 0.0f) verticalSpeed = -2.0f;
    verticalSpeed -= 15.0f * kDt;
    // moveCharacter takes a displacement in metres, not a velocity, hence the kDt factor. The
    // caller's velocity.y is ignored in favour of verticalSpeed.
    return world.moveCharacter(character, glm::vec3(velocity.x, verticalSpeed, velocity.z) * kDt, kDt);
  }

  void walkFrames(glm::vec3 velocity, int frames) {
    for (int i = 0; i < frames; ++i) walk(velocity);
  }

  glm::vec3 feet() const { return world.pose(character).position; }
};

TEST_F(CharacterScene, SettlesOnTheFloorAtSkinWidthAndReportsGround) {
  walkFrames({0, 0, 0}, 30);
  EXPECT_NEAR(feet().y, 0.08f, 0.01f);
  const CharacterMove& m = walk({0, 0, 0});
  EXPECT_TRUE(m.isGrounded);
  EXPECT_TRUE(m.flags & kCollidedBelow);
  ASSERT_FALSE(m.hits.empty());
  // The floor is expected as the last hit with a downward move direction, so the downward part of
  // a move must be reported after the horizontal part.
  EXPECT_EQ(m.hits.back().handle, floor);
  EXPECT_NEAR(m.hits.back().normal.y, 1.0f, 1e-3f);
  EXPECT_LT(m.hits.back().moveDirection.y, -0.99f);
}

TEST_F(CharacterScene, FallsFreelyWithoutGround) {
  world.setPose(character, Pose{{30.0f, 0.1f, 30.0f}});
  // The floor is switched off rather than removed, so the fall also shows that a disabled collider
  // is left out of character moves.
  world.setEnabled(floor, false);
  const CharacterMove& m = world.moveCharacter(character, {0.0f, -0.5f, 0.0f}, kDt);
  EXPECT_FALSE(m.isGrounded);
  EXPECT_EQ(m.flags, kCollidedNone);
  // 0.5 m in 1/60 s is 30 m/s downward: with nothing in the way the whole displacement comes back
  // as velocity.
  EXPECT_NEAR(m.velocity.y, -0.5f / kDt, 1e-2f);
}

TEST_F(CharacterScene, VelocityIsTheMovementMadeOverDt) {
  // Settles first, so that the vertical velocity checked below is that of a resting character and
  // not the last bit of the drop from 0.1 m.
  walkFrames({0, 0, 0}, 10);
  const CharacterMove& m = walk({4.0f, 0.0f, 0.0f});
  EXPECT_NEAR(m.velocity.x, 4.0f, 1e-3f);
  EXPECT_NEAR(m.velocity.z, 0.0f, 1e-4f);
  EXPECT_NEAR(m.velocity.y, 0.0f, 1e-3f) << "grounded: gravity is absorbed by the floor";
  EXPECT_EQ(world.characterVelocity(character), m.velocity);
}

TEST_F(CharacterScene, SlidesAlongAWallItWalksIntoDiagonally) {
  // The wall is 40 m long, so the character cannot slide past its end during the test.
  const ColliderHandle wall = world.addCollider(boxAt({0.0f, 1.5f, 2.0f}, {40.0f, 3.0f, 0.4f}));
  walkFrames({0, 0, 0}, 5);
  walkFrames({3.0f, 0.0f, 3.0f}, 60);
  // The wall's face is at z = 1.8: the capsule stops a skin width short of it.
  EXPECT_NEAR(feet().z, 1.8f - 0.5f - 0.08f, 0.02f);
  // 60 frames at 3 m/s ask for 3 m along x. The bound of 2.7 leaves room for a small loss while
  // still failing if the wall stopped the tangential part too.
  EXPECT_GT(feet().x, 2.7f) << "keeps the part of the move along the wall";
  const CharacterMove& m = walk({3.0f, 0.0f, 3.0f});
  EXPECT_TRUE(m.flags & kCollidedSides);
  EXPECT_NEAR(m.velocity.x, 3.0f, 0.05f);
  EXPECT_NEAR(m.velocity.z, 0.0f, 0.05f);
  bool hitWall = false;
  for (const ControllerHit& h : m.hits) {
    if (h.handle == wall) {
      hitWall = true;
      EXPECT_NEAR(h.normal.z, -1.0f, 1e-3f);
      EXPECT_NEAR(h.point.z, 1.8f, 0.02f);
      // The direction reported is that of the requested horizontal move, (3, 0, 3) normalised, and
      // not the direction left after sliding, which would give x = 1.
      EXPECT_NEAR(h.moveDirection.x, std::sqrt(0.5f), 1e-4f) << "the horizontal pass made the contact";
      // Compared exactly: gravity is part of the same call, so any y here would mean the vertical
      // displacement had been mixed into the horizontal pass.
      EXPECT_EQ(h.moveDirection.y, 0.0f);
    }
  }
  EXPECT_TRUE(hitWall);
}

// Two walls meet at right angles, so sliding along one leads into the other. The second run of 10
// frames compares positions after the capsule has settled, which catches a solver that keeps
// bouncing between the two contacts.
TEST_F(CharacterScene, StopsInACornerWithoutJitter) {
  world.addCollider(boxAt({0.0f, 1.5f, 2.0f}, {4.0f, 3.0f, 0.4f}));
  world.addCollider(boxAt({2.0f, 1.5f, 0.0f}, {0.4f, 3.0f, 4.0f}));
  walkFrames({3.0f, 0.0f, 3.0f}, 60);
  const glm::vec3 before = feet();
  walkFrames({3.0f, 0.0f, 3.0f}, 10);
  EXPECT_NEAR(glm::length(feet() - before), 0.0f, 1e-3f);
  EXPECT_NEAR(feet().x, 1.8f - 0.58f, 0.02f);
  EXPECT_NEAR(feet().z, 1.8f - 0.58f, 0.02f);
}

// The heights straddle the default step offset: 0.3 must climb and 0.35 must not, so changing that
// default in CharacterDesc can break this table.
struct StepCase {
  float height;
  bool climbs;
};

// Printed by value: gtest's byte dump would read the padding, which valgrind flags.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.height << (c.climbs ? " climbs" : " blocks"); }

class StepClimb : public CharacterScene, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepClimb, ClimbsOnlyStepsUpToTheStepOffset) {
  const StepCase c = GetParam();
  // Centred at half its height, the block stands on y = 0, and its near face is at x = 4 - 2 = 2.
  world.addCollider(boxAt({4.0f, c.height / 2.0f, 0.0f}, {4.0f, c.height, 4.0f}));
  walkFrames({0, 0, 0}, 5);
  walkFrames({3.0f, 0.0f, 0.0f}, 60);
  if (c.climbs) {
    // 3 m of travel is asked for. Passing x = 2.5 puts the capsule's whole 0.5 m radius beyond the
    // riser, so it stands on the step and is not balanced on its edge.
    EXPECT_GT(feet().x, 2.5f);
    EXPECT_NEAR(feet().y, c.height + 0.08f, 0.02f);
    EXPECT_TRUE(world.characterGrounded(character));
  } else {
    // Stopped at the riser: a wall is met a skin width off, a low edge a little closer.
    EXPECT_GT(feet().x, 2.0f - 0.5f - 0.08f - 0.02f);
    // A low edge meets the rounded bottom, which is narrower there. For a 0.35 m step the edge is
    // 0.23 m below the lower sphere's centre at 0.58, where a radius of 0.5 reaches only about
    // 0.44 m sideways, so the feet may come as near as x = 1.56.
    EXPECT_LT(feet().x, 1.6f);
    EXPECT_NEAR(feet().y, 0.08f, 0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepClimb,
                         ::testing::Values(StepCase{0.1f, true}, StepCase{0.25f, true}, StepCase{0.3f, true},
                                           StepCase{0.35f, false}, StepCase{0.5f, false}, StepCase{1.0f, false}));

TEST_F(CharacterScene, NoStepClimbingWithZeroStepOffset) {
  // A character description carries a pose as well, so it is built from the current feet to avoid
  // asking for a different position along with the new step offset.
  CharacterDesc d = capsuleAt(feet());
  d.stepOffset = 0.0f;
  world.setCharacter(character, d);
  // 0.25 m is a height the default offset climbs in the parameterised test above, so the block
  // here can only come from the zero offset.
  world.addCollider(boxAt({4.0f, 0.125f, 0.0f}, {4.0f, 0.25f, 4.0f}));
  walkFrames({3.0f, 0.0f, 0.0f}, 60);
  EXPECT_NEAR(feet().y, 0.08f, 0.01f);
  // The edge is 0.33 m below the lower sphere's centre, where the radius reaches about 0.38 m
  // sideways. The feet can therefore get to about x = 1.62, hence the looser bound than for a
  // wall.
  EXPECT_LT(feet().x, 1.7f) << "the round bottom meets the low edge a little closer than a wall";
}

// The angles lie well to either side of the default slope limit, which must fall between 40 and 55
// degrees for the table to hold.
struct RampCase {
  float degrees;
  bool climbs;
};

void PrintTo(const RampCase& c, std::ostream* os) { *os << c.degrees << (c.climbs ? " climbs" : " blocks"); }

class Ramp : public CharacterScene, public ::testing::WithParamInterface<RampCase> {};

TEST_P(Ramp, WalksUpSlopesWithinTheLimitOnly) {
  const RampCase c = GetParam();
  // A long slab tilted about z, rising toward +x, whose surface starts at the floor near x = 2.
  ColliderDesc ramp = boxAt({0, 0, 0}, {20.0f, 1.0f, 6.0f});
  const float a = glm::radians(c.degrees);
  ramp.pose.rotation = glm::angleAxis(a, glm::vec3(0, 0, 1));
  // Places the slab so that the lower end of its top face, local (-10, 0.5), lands on (2, 0) after
  // the rotation. At 20 degrees the centre goes to about (11.57, 2.95), and the surface then
  // follows y = (x - 2) tan a.
  ramp.pose.position =
      glm::vec3(2.0f + 10.0f * std::cos(a) + 0.5f * std::sin(a), 10.0f * std::sin(a) - 0.5f * std::cos(a), 0.0f);
  world.addCollider(ramp);
  walkFrames({0, 0, 0}, 5);
  walkFrames({3.0f, 0.0f, 0.0f}, 90);
  if (c.climbs) {
    EXPECT_GT(feet().x, 4.0f);
    // The tolerance covers the rounded bottom, which touches the slope beside the feet and not
    // under them. At 40 degrees the feet hang about 0.58 / cos 40° - 0.5 = 0.26 m above the
    // surface at their own x.
    EXPECT_NEAR(feet().y, (feet().x - 2.0f) * std::tan(a), 0.6f);
  } else {
    EXPECT_LT(feet().y, 0.6f) << "a slope steeper than the limit is a wall";
    EXPECT_LT(feet().x, 2.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, Ramp,
                         ::testing::Values(RampCase{20.0f, true}, RampCase{40.0f, true}, RampCase{55.0f, false},
                                           RampCase{70.0f, false}));

// The cosine of 90 degrees is 0, which is also the normal.y of a vertical wall, so a plain
// comparison of the two would take the wall for walkable ground. At 180 degrees the cosine is -1
// and every surface would pass.
TEST_F(CharacterScene, ASlopeLimitOfNinetyOrMoreStillStopsAtAVerticalWall) {
  world.addCollider(boxAt({0.0f, 1.0f, 2.0f}, {10.0f, 4.0f, 1.0f}));
  for (float limit : {89.99f, 90.0f, 180.0f}) {
    CharacterDesc d = capsuleAt({0.0f, 0.08f, 0.0f});
    d.slopeLimit = limit;
    world.setCharacter(character, d);
    walkFrames({0.0f, 0.0f, 6.0f}, 60);
    EXPECT_NEAR(feet().y, 0.08f, 0.01f) << "limit " << limit;
    EXPECT_NEAR(feet().z, 1.5f - 0.5f - 0.08f, 0.02f) << "limit " << limit;
  }
}

TEST_F(CharacterScene, JumpStopsUnderACeiling) {
  // The underside is at y = 3. The move would take the head from 2.08 to 4.08, so it has to be cut
  // at 2.92, a skin width short.
  world.addCollider(boxAt({0.0f, 3.5f, 0.0f}, {4.0f, 1.0f, 4.0f}));
  walkFrames({0, 0, 0}, 5);
  // Calls the world directly, because walk would replace the upward displacement with its own
  // gravity.
  const CharacterMove& m = world.moveCharacter(character, {0.0f, 2.0f, 0.0f}, kDt);
  EXPECT_TRUE(m.flags & kCollidedAbove);
  EXPECT_FALSE(m.isGrounded);
  EXPECT_NEAR(feet().y + 2.0f, 3.0f - 0.08f, 0.02f);
}

TEST_F(CharacterScene, IsPushedOutOfAColliderPlacedInsideIt) {
  walkFrames({0, 0, 0}, 5);
  // A crate appears overlapping the capsule's side by 0.3 m.
  world.addCollider(boxAt({0.4f, 1.0f, 0.0f}, {0.4f, 2.0f, 2.0f}, 5));
  world.moveCharacter(character, {0.0f, -0.03f, 0.0f}, kDt);
  // The crate's near side is at x = 0.2, so the capsule ends with its surface touching it at x =
  // -0.3. The push resolves the overlap by the radius alone; no skin width is added to the
  // expected position.
  EXPECT_NEAR(feet().x, 0.2f - 0.5f, 0.01f);
  EXPECT_NEAR(feet().y, 0.08f, 0.01f) << "pushed sideways, not up";
  // The sphere lies inside the character's own capsule, so the query is limited to the crate's
  // layer 5. With a wider mask the capsule itself could answer it.
  EXPECT_FALSE(world.checkSphere(feet() + glm::vec3(0, 1, 0), 0.49f, layerBit(5)));
}

TEST_F(CharacterScene, SwitchedOffControllerLeavesCollisionsAndDoesNotMove) {
  walkFrames({0, 0, 0}, 5);
  const glm::vec3 origin(-3.0f, 1.0f, 0.0f);
  // At y = 1 the ray passes above the floor and meets only the capsule, so its result shows
  // directly whether the character takes part in queries.
  ASSERT_TRUE(world.raycast(origin, {1, 0, 0}, 10.0f));
  world.setEnabled(character, false);
  EXPECT_FALSE(world.raycast(origin, {1, 0, 0}, 10.0f));
  const glm::vec3 before = feet();
  const CharacterMove& m = world.moveCharacter(character, {1.0f, 0.0f, 0.0f}, kDt);
  EXPECT_EQ(feet(), before);
  EXPECT_FALSE(m.isGrounded);
  world.setEnabled(character, true);
  EXPECT_TRUE(world.raycast(origin, {1, 0, 0}, 10.0f));
}

TEST_F(CharacterScene, TeleportIsTakenAsTheNewStart) {
  walkFrames({0, 0, 0}, 5);
  world.setPose(character, Pose{{10.0f, 0.08f, 10.0f}});
  const CharacterMove& m = walk({1.0f, 0.0f, 0.0f});
  // One frame at 1 m/s adds 1/60 m to the new position. Had velocity been measured from the old
  // position, it would have included a jump of 10 m in one frame, about 600 m/s.
  EXPECT_NEAR(m.position.x, 10.0f + kDt, 1e-4f);
  EXPECT_NEAR(m.velocity.x, 1.0f, 1e-3f) << "the teleport is not movement";
}

TEST_F(CharacterScene, ReportsTheBodyItWalksInto) {
  ColliderDesc crate = boxAt({1.5f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  const ColliderHandle body = world.addCollider(crate);
  world.setRigidBody(body, RigidBodyDesc{});
  walkFrames({0, 0, 0}, 5);
  bool hit = false;
  // The gap is 1 - 0.5 - 0.08 = 0.42 m and a frame covers 0.05 m, so contact is due after about 9
  // frames. The loop ends at the first matching hit, as later contacts depend on how the body
  // reacts.
  for (int i = 0; i < 30 && !hit; ++i) {
    for (const ControllerHit& h : walk({3.0f, 0.0f, 0.0f}).hits)
      hit = hit || (h.handle == body && h.normal.x < -0.9f && h.moveDirection.x > 0.99f);
  }
  EXPECT_TRUE(hit);
}

// --- queries ---

struct QueryScene : ::testing::Test {
  PhysicsWorld world;
};

TEST_F(QueryScene, RayHitsASlopeWithItsPointAndNormal) {
  ColliderDesc slab = boxAt({0, 0, 0}, {10.0f, 1.0f, 10.0f});
  slab.pose.rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1));
  const ColliderHandle h = world.addCollider(slab);
  const auto hit = world.raycast({1.0f, 10.0f, 0.0f}, {0, -1, 0}, 20.0f);
  ASSERT_TRUE(hit);
  // Top face: the plane through (−0.5 sin 30°·−1, 0.5 cos 30°) rotated, i.e. y = x tan 30° + 0.5 / cos 30°.
  const float expectedY = std::tan(glm::radians(30.0f)) * 1.0f + 0.5f / std::cos(glm::radians(30.0f));
  // With x = 1 the height is 0.577 + 0.577 = 1.155, which leaves a distance of 8.845 from the
  // origin at y = 10.
  EXPECT_NEAR(hit->point.y, expectedY, 1e-3f);
  EXPECT_NEAR(hit->distance, 10.0f - expectedY, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -std::sin(glm::radians(30.0f)), 1e-3f);
  EXPECT_NEAR(hit->normal.y, std::cos(glm::radians(30.0f)), 1e-3f);
  EXPECT_EQ(hit->handle, h);
  EXPECT_FALSE(world.raycast({1.0f, 10.0f, 0.0f}, {0, -1, 0}, 5.0f)) << "beyond the maximum distance";
}

// Along the ray the trigger comes first at 2.75 m, then the box on layer 8 at 3.5 m and the one on
// layer 0 at 6.5 m. Each query leaves out a different set, so the handle returned tells which
// filter was applied.
TEST_F(QueryScene, RayLayerMaskAndTriggersChooseWhatIsHit) {
  const ColliderHandle nearBox = world.addCollider(boxAt({0, 0, 2}, {1, 1, 1}, 8));
  const ColliderHandle trigger = world.addCollider(boxAt({0, 0, 1}, {1, 1, 0.5f}, 0, true));
  const ColliderHandle farBox = world.addCollider(boxAt({0, 0, 5}, {1, 1, 1}, 0));
  const glm::vec3 o(0, 0, -2), d(0, 0, 1);
  EXPECT_EQ(world.raycast(o, d, 20.0f)->handle, nearBox);
  EXPECT_EQ(world.raycast(o, d, 20.0f, ~layerBit(8))->handle, farBox);
  EXPECT_EQ(world.raycast(o, d, 20.0f, kAllLayers, true)->handle, trigger);
  EXPECT_FALSE(world.raycast(o, d, 20.0f, layerBit(3)));
  EXPECT_FALSE(world.raycast(o, glm::vec3(0.0f), 20.0f)) << "no direction, no ray";
  world.setLayer(nearBox, kIgnoreRaycastLayer);
  EXPECT_EQ(world.raycast(o, d, 20.0f)->handle, farBox) << "the default mask skips ignore-raycast";
}

TEST_F(QueryScene, RayStartingInsideAColliderIgnoresIt) {
  const ColliderHandle floor = world.addCollider(boxAt({0, -0.5f, 0}, {20, 1, 20}));
  CharacterDesc c = capsuleAt({0, 0.08f, 0});
  const ColliderHandle self = world.addCharacter(c);
  const ColliderHandle ahead = world.addCollider(boxAt({0, 1, 3}, {1, 1, 1}));
  // From the middle of the capsule forward: the capsule itself is not hit.
  EXPECT_EQ(world.raycast({0, 1.0f, 0}, {0, 0, 1}, 4.0f)->handle, ahead);
  // From the capsule's bottom point straight down: the floor, not the capsule.
  const auto down = world.raycast({0, 0.08f, 0}, {0, -1, 0}, 1.5f);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->handle, floor);
  EXPECT_NEAR(down->distance, 0.08f, 1e-3f);
  (void)self;
}

TEST_F(QueryScene, SphereChecksIgnoreTriggersAndHonourTheMask) {
  world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}, 0, true));
  world.addCollider(boxAt({5, 0, 0}, {1, 1, 1}, 9));
  EXPECT_FALSE(world.checkSphere({0, 0, 0}, 0.4f)) << "inside a trigger only";
  EXPECT_TRUE(world.checkSphere({0, 0, 0}, 0.4f, kAllLayers, true));
  // The box's top is at 0.5 and the sphere reaches down to 0.45, an overlap of 0.05. Raising it by
  // 0.1 in the next check turns that into a gap of the same size.
  EXPECT_TRUE(world.checkSphere({5, 0.8f, 0}, 0.35f));
  EXPECT_FALSE(world.checkSphere({5, 0.9f, 0}, 0.35f)) << "0.05 above the box";
  EXPECT_FALSE(world.checkSphere({5, 0.8f, 0}, 0.35f, ~layerBit(9)));
  EXPECT_THROW(world.checkSphere({0, 0, 0}, -1.0f), std::invalid_argument);
}

TEST_F(QueryScene, OverlapSphereListsEveryColliderTouched) {
  const ColliderHandle a = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}));
  const ColliderHandle b = world.addCollider(boxAt({1.2f, 0, 0}, {1, 1, 1}));
  const ColliderHandle t = world.addCollider(boxAt({-1.2f, 0, 0}, {1, 1, 1}, 0, true));
  world.addCollider(boxAt({5, 0, 0}, {1, 1, 1}));
  std::vector<ColliderHandle> out;
  world.overlapSphere({0.6f, 0, 0}, 0.5f, kAllLayers, false, out);
  EXPECT_EQ(out, (std::vector<ColliderHandle>{a, b}));
  // Reuses the filled vector, so overlapSphere has to replace its contents and not append. The
  // expected lists also fix the order of the results as the order in which the colliders were
  // added.
  world.overlapSphere({0, 0, 0}, 1.0f, kAllLayers, true, out);
  EXPECT_EQ(out, (std::vector<ColliderHandle>{a, b, t}));
}

// --- terrain ---

TEST(HeightfieldTest, RayHitsMatchHeightAtAndTheTriangleSplit) {
  // 3 x 3 grid over 10 x 10 m, heights chosen so each cell is a bent (non-planar) quad.
  auto hf = std::make_shared<Heightfield>(3, glm::vec3(10.0f, 4.0f, 10.0f),
                                          std::vector<float>{0.0f, 0.2f, 0.1f, 0.5f, 0.0f, 0.9f, 0.3f, 1.0f, 0.4f});
  PhysicsWorld world;
  ColliderDesc d;
  d.shape = ShapeDesc::terrain(hf);
  // heightAt and normalAt take coordinates local to the terrain, so the ray adds this offset to x
  // and z, and the expected height adds its y of 1.
  d.pose.position = glm::vec3(-3.0f, 1.0f, 2.0f);
  world.addCollider(d);
  for (glm::vec2 p : {glm::vec2(1.0f, 1.0f), glm::vec2(4.0f, 4.0f), glm::vec2(2.0f, 3.5f), glm::vec2(7.5f, 6.0f),
                      glm::vec2(9.0f, 1.0f), glm::vec2(6.0f, 9.5f)}) {
    const auto hit = world.raycast(glm::vec3(p.x - 3.0f, 20.0f, p.y + 2.0f), {0, -1, 0}, 40.0f);
    ASSERT_TRUE(hit) << p.x << "," << p.y;
    // On a bent quad the two ways of cutting it into triangles give different heights, so ray and
    // heightAt agree across these points only if they use the same diagonal.
    EXPECT_NEAR(hit->point.y, 1.0f + hf->heightAt(p.x, p.y), 1e-3f) << p.x << "," << p.y;
    const glm::vec3 n = hf->normalAt(p.x, p.y);
    EXPECT_NEAR(glm::dot(hit->normal, n), 1.0f, 1e-4f) << p.x << "," << p.y;
  }
  EXPECT_FALSE(world.raycast({0.0f, -5.0f, 5.0f}, {0, 1, 0}, 40.0f)) << "the underside is not hit";
}

TEST(HeightfieldTest, TrianglesAgreeWithHeightAtAndFaceUp) {
  const Heightfield hf = Heightfield::hills(9, glm::vec3(16.0f, 5.0f, 16.0f), 0.8f, 0.2f, 7);
  std::vector<glm::vec3> v;
  std::vector<int> idx;
  hf.collectTriangles(v, idx);
  // 9 points a side make 8 x 8 cells, each of two triangles with three indices: 384 in all.
  ASSERT_EQ(idx.size(), 8u * 8u * 6u);
  for (std::size_t i = 0; i < idx.size(); i += 3) {
    const glm::vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
    // A positive y of this cross product fixes the winding. Swapping two indices would turn the
    // face downward, which matters to one-sided ray hits.
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    const glm::vec3 centroid = (a + b + c) / 3.0f;
    // A centroid lies inside its triangle, and its height is the mean of the corners. heightAt
    // gives that value only if it cuts the cell along the same diagonal as collectTriangles.
    EXPECT_NEAR(hf.heightAt(centroid.x, centroid.z), centroid.y, 1e-4f);
  }
}

TEST(HeightfieldTest, HillsAreSeededAndWithinRange) {
  const auto a = Heightfield::hills(33, glm::vec3(100, 10, 100), 0.6f, 0.05f, 42);
  const auto b = Heightfield::hills(33, glm::vec3(100, 10, 100), 0.6f, 0.05f, 42);
  const auto c = Heightfield::hills(33, glm::vec3(100, 10, 100), 0.6f, 0.05f, 43);
  EXPECT_EQ(a.heights(), b.heights());
  EXPECT_NE(a.heights(), c.heights());
  // Starting from the opposite ends of 0 to 1 lets the first sample set both. The heights are
  // fractions of the terrain's vertical size, not metres.
  float lo = 1.0f, hi = 0.0f;
  for (float h : a.heights()) {
    lo = std::min(lo, h);
    hi = std::max(hi, h);
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 0.6f);
  EXPECT_GT(hi - lo, 0.1f) << "hills, not a plain";
}

TEST(HeightfieldTest, RefusesMalformedGrids) {
  // Each entry breaks one rule and keeps the others: the first has the one height that a 1 x 1
  // grid calls for, so the resolution is what must be refused. Messages are matched as substrings.
  const struct {
    int res;
    glm::vec3 size;
    std::vector<float> heights;
    const char* message;
  } cases[] = {
      {1, {1, 1, 1}, {0.0f}, "resolution must be at least 2"},
      {2, {1, 1, 1}, {0, 0, 0}, "needs 4 heights, got 3"},
      {2, {1, 1, 1}, {0, 0, 1.5f, 0}, "height 2 is 1.5"},
      {2, {-1, 1, 1}, {0, 0, 0, 0}, "size must be positive"},
  };
  for (const auto& c : cases) {
    try {
      Heightfield(c.res, c.size, c.heights);
      // Reached only when the constructor did not throw, so a grid that is wrongly accepted fails
      // the test and does not pass unnoticed.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(TerrainCharacterTest, WalksOverHillsStayingOnTheSurface) {
  auto hf = std::make_shared<Heightfield>(Heightfield::hills(65, glm::vec3(64, 6, 64), 0.5f, 0.06f, 3));
  PhysicsWorld world;
  ColliderDesc d;
  d.shape = ShapeDesc::terrain(hf);
  world.addCollider(d);
  const ColliderHandle c = world.addCharacter(capsuleAt({8.0f, hf->heightAt(8, 8) + 0.1f, 8.0f}));
  float vy = 0.0f;
  float worstBelow = 0.0f;
  // 600 frames are 10 s, asking for 40 m in x and 30 m in z. From (8, 8) that ends near (48, 38),
  // still inside the 64 m field. The fall speed follows the same rule as CharacterScene::walk.
  for (int i = 0; i < 600; ++i) {
    if (world.characterGrounded(c) && vy < 0.0f) vy = -2.0f;
    vy -= 15.0f * kDt;
    world.moveCharacter(c, glm::vec3(4.0f, vy, 3.0f) * kDt, kDt);
    const glm::vec3 p = world.pose(c).position;
    // The terrain keeps its default pose, so world x and z go straight into heightAt. Starting
    // from 0, the maximum records penetration and ignores the gap while the feet are above the
    // surface.
    worstBelow = std::max(worstBelow, hf->heightAt(p.x, p.z) - p.y);
  }
  const glm::vec3 p = world.pose(c).position;
  EXPECT_GT(p.x, 40.0f);
  EXPECT_LT(worstBelow, 0.01f) << "never sinks into the terrain";
}

// --- triggers ---

struct TriggerScene : ::testing::Test {
  PhysicsWorld world;
  ColliderHandle trigger;

  void SetUp() override { trigger = world.addCollider(boxAt({0, 1, 0}, {2, 2, 2}, 0, true)); }

  // Drains the whole queue, so events of other pairs are discarded too, and a second call without
  // a step or change in between returns nothing. The pair is matched in either order.
  std::vector<TriggerPhase> phasesWith(ColliderHandle other) {
    std::vector<TriggerPhase> out;
    for (const TriggerEvent& e : world.takeTriggerEvents()) {
      if ((e.a == trigger && e.b == other) || (e.b == trigger && e.a == other)) out.push_back(e.phase);
    }
    return out;
  }
};

TEST_F(TriggerScene, CharacterWalkingThroughEntersStaysAndExits) {
  world.addCollider(boxAt({0, -0.5f, 0}, {40, 1, 40}));
  const ColliderHandle c = world.addCharacter(capsuleAt({-3.0f, 0.08f, 0.0f}));
  std::vector<TriggerPhase> seen;
  for (int i = 0; i < 120; ++i) {
    world.moveCharacter(c, glm::vec3(3.0f, -2.0f, 0.0f) * kDt, kDt);
    world.step(kDt);
    for (TriggerPhase p : phasesWith(c))
      if (seen.empty() || seen.back() != p) seen.push_back(p);
  }
  EXPECT_EQ(seen, (std::vector<TriggerPhase>{TriggerPhase::Enter, TriggerPhase::Stay, TriggerPhase::Exit}));
}

TEST_F(TriggerScene, EnterComesOnceThenStayEveryStep) {
  const ColliderHandle box = world.addCollider(boxAt({0.5f, 1, 0}, {1, 1, 1}));
  world.stepFixed();
  EXPECT_EQ(phasesWith(box), std::vector<TriggerPhase>{TriggerPhase::Enter});
  world.stepFixed();
  world.stepFixed();
  // Two steps ran before the events were taken, so both Stay events must have been kept in the
  // queue.
  EXPECT_EQ(phasesWith(box), (std::vector<TriggerPhase>{TriggerPhase::Stay, TriggerPhase::Stay}));
  world.setPose(box, Pose{{5, 1, 0}});
  world.stepFixed();
  EXPECT_EQ(phasesWith(box), std::vector<TriggerPhase>{TriggerPhase::Exit});
  world.stepFixed();
  EXPECT_TRUE(phasesWith(box).empty());
}

TEST_F(TriggerScene, SwitchingEitherSideOffExitsAndBackOnEntersAgain) {
  const ColliderHandle box = world.addCollider(boxAt({0, 1, 0}, {1, 1, 1}));
  world.stepFixed();
  // Throws away the Enter event so that the next read shows just what setEnabled produced.
  world.takeTriggerEvents();
  world.setEnabled(box, false);
  EXPECT_EQ(phasesWith(box), std::vector<TriggerPhase>{TriggerPhase::Exit}) << "at once, not at the next step";
  world.stepFixed();
  EXPECT_TRUE(phasesWith(box).empty());
  world.setEnabled(box, true);
  world.stepFixed();
  EXPECT_EQ(phasesWith(box), std::vector<TriggerPhase>{TriggerPhase::Enter});
  world.setEnabled(trigger, false);
  EXPECT_EQ(phasesWith(box), std::vector<TriggerPhase>{TriggerPhase::Exit});
}

TEST_F(TriggerScene, RemovingAColliderExitsItsPairs) {
  // A made-up address used as a label. It points at no Collider and must not be dereferenced; the
  // test merely compares its value with what comes back in the event.
  Collider* tag = reinterpret_cast<Collider*>(std::uintptr_t(0x10));
  ColliderDesc d = boxAt({0, 1, 0}, {1, 1, 1});
  d.owner = tag;
  const ColliderHandle box = world.addCollider(d);
  world.stepFixed();
  world.takeTriggerEvents();
  world.removeCollider(box);
  const auto events = world.takeTriggerEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].phase, TriggerPhase::Exit);
  // The trigger was added first and is side a, so the removed box is side b. Its owner has to be
  // put into the event before the collider's data goes away.
  EXPECT_EQ(events[0].colliderB, tag) << "the removed side is still named in its exit";
  EXPECT_FALSE(world.contains(box));
}

TEST_F(TriggerScene, BodiesFallThroughTriggersAndTriggersMeetTriggers) {
  ColliderDesc ball;
  ball.shape = ShapeDesc::sphere(0.25f);
  ball.pose.position = glm::vec3(0, 3, 0);
  const ColliderHandle body = world.addCollider(ball);
  world.setRigidBody(body, RigidBodyDesc{});
  // Spans x from 0.75 to 2.25, overlapping the fixture's trigger by 0.25 m yet staying clear of
  // the ball, which falls along x = 0 with a radius of 0.25.
  const ColliderHandle other = world.addCollider(boxAt({1.5f, 1, 0}, {1.5f, 1, 1}, 0, true));
  bool triggersPaired = false;
  std::vector<TriggerPhase> seen;
  for (int i = 0; i < 100; ++i) {
    world.stepFixed();
    for (const TriggerEvent& e : world.takeTriggerEvents()) {
      if (e.a == trigger && e.b == other && e.phase == TriggerPhase::Enter) triggersPaired = true;
      if (e.a == trigger && e.b == body && (seen.empty() || seen.back() != e.phase)) seen.push_back(e.phase);
    }
  }
  EXPECT_TRUE(triggersPaired) << "two overlapping triggers pair up";
  EXPECT_EQ(seen, (std::vector<TriggerPhase>{TriggerPhase::Enter, TriggerPhase::Stay, TriggerPhase::Exit}));
  EXPECT_LT(world.pose(body).position.y, -1.0f) << "a trigger does not hold the ball";
}

TEST_F(TriggerScene, PartsOfOneGroupDoNotTriggerEachOther) {
  world.setGroup(trigger, 7);
  ColliderDesc d = boxAt({0, 1, 0}, {1, 1, 1});
  d.group = 7;
  // This box lies fully inside the trigger and would pair with it if the groups differed. The
  // group is set through setGroup on one side and through the description on the other, so both
  // routes are covered.
  const ColliderHandle own = world.addCollider(d);
  world.stepFixed();
  EXPECT_TRUE(phasesWith(own).empty());
}

// --- bodies ---

TEST(RigidBodyTest, FallsRestsAndTakesImpulses) {
  PhysicsWorld world;
  world.addCollider(boxAt({0, -0.5f, 0}, {20, 1, 20}));
  const ColliderHandle crate = world.addCollider(boxAt({0, 2, 0}, {1, 1, 1}));
  world.setRigidBody(crate, RigidBodyDesc{2.0f});
  for (int i = 0; i < 100; ++i) world.stepFixed();
  EXPECT_NEAR(world.pose(crate).position.y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(world.velocity(crate)), 0.0f, 0.05f);
  world.addImpulse(crate, {4.0f, 0.0f, 0.0f});
  // 4 / 2 = 2 m/s, read before any step, so addImpulse has to change the velocity at once.
  EXPECT_NEAR(world.velocity(crate).x, 2.0f, 1e-3f) << "impulse / mass";
  world.stepFixed();
  EXPECT_GT(world.pose(crate).position.x, 0.0f);
  EXPECT_FALSE(world.movedBodies().empty());
}

TEST(RigidBodyTest, FrozenRotationAndKinematicBodies) {
  PhysicsWorld world;
  world.setGravity(glm::vec3(0.0f));
  const ColliderHandle spinner = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}));
  RigidBodyDesc frozen;
  frozen.freezeRotation = true;
  world.setRigidBody(spinner, frozen);
  // The hammer covers y from 0.3 to 0.5 and strikes the spinner's side well above its centre.
  // Without the frozen rotation such a hit would give it a spin.
  const ColliderHandle hammer = world.addCollider(boxAt({-2, 0.4f, 0}, {0.5f, 0.2f, 0.5f}));
  world.setRigidBody(hammer, RigidBodyDesc{5.0f});
  world.setVelocity(hammer, {6.0f, 0.0f, 0.0f});
  for (int i = 0; i < 40; ++i) world.stepFixed();
  EXPECT_GT(world.pose(spinner).position.x, 0.1f) << "it was hit";
  // A quaternion and its negative are the same rotation, so the unturned state is |w| = 1 whatever
  // the sign.
  EXPECT_NEAR(std::abs(world.pose(spinner).rotation.w), 1.0f, 1e-4f) << "an off-centre hit does not turn it";

  world.setGravity(glm::vec3(0, -9.81f, 0));
  const ColliderHandle lift = world.addCollider(boxAt({10, 5, 0}, {1, 1, 1}));
  RigidBodyDesc kinematic;
  kinematic.isKinematic = true;
  world.setRigidBody(lift, kinematic);
  world.stepFixed();
  EXPECT_EQ(world.pose(lift).position, glm::vec3(10, 5, 0)) << "gravity does not move a kinematic body";
  world.setPose(lift, Pose{{10, 5.1f, 0}});
  world.stepFixed();
  // Placing a kinematic body is taken as motion over the next fixed step, so the 0.1 m lift shows
  // up as a velocity, unlike a character's teleport.
  EXPECT_NEAR(world.velocity(lift).y, 0.1f / PhysicsWorld::kFixedStep, 1e-2f);
}

// Static scenery reaches the solver only near dynamic bodies: whatever way a body comes to a
// static collider (falling, thrown, woken under it), it must collide as with any other.
TEST(RigidBodyTest, BodiesMeetStaticCollidersHoweverTheyCome) {
  PhysicsWorld world;
  // Lays a 50 x 50 grid of 1 m tiles with their tops at y = 0. The column is i % 50 and the row is
  // the integer quotient i / 50, converted to float after the division.
  for (int i = 0; i < 2500; ++i)
    world.addCollider(boxAt({float(i % 50) - 25.0f, -0.5f, float(i / 50) - 25.0f}, {1, 1, 1}));
  const ColliderHandle wall = world.addCollider(boxAt({12, 2, 0}, {1, 4, 4}));
  const ColliderHandle ball = world.addCollider(ColliderDesc{ShapeDesc::sphere(0.5f), Pose{{0, 3, 0}}});
  world.setRigidBody(ball, RigidBodyDesc{1.0f});
  for (int i = 0; i < 100; ++i) world.stepFixed();
  EXPECT_NEAR(world.pose(ball).position.y, 0.5f, 0.03f) << "lands on the tiles added in one burst";

  // Unhindered, 50 steps at this speed would carry the ball far beyond the wall, whose near face
  // is at x = 11.5.
  world.setVelocity(ball, {40.0f, 0.0f, 0.0f});
  for (int i = 0; i < 50; ++i) world.stepFixed();
  EXPECT_LT(world.pose(ball).position.x, 11.5f) << "a fast body is stopped by the wall, not passed through";

  // Asleep on the tiles, then the tiles under it go and a floor appears below.
  for (int i = 0; i < 300; ++i) world.stepFixed();
  EXPECT_TRUE(world.movedBodies().empty()) << "the ball has come to rest";
  world.removeCollider(wall);
  const glm::vec3 rest = world.pose(ball).position;
  ColliderDesc floor = boxAt({rest.x, -3.5f, rest.z}, {4, 1, 4});
  const ColliderHandle lower = world.addCollider(floor);
  std::vector<ColliderHandle> under;
  // The sphere is centred 1 m below the ball's centre and finds the tiles around that spot. It
  // also reaches the ball, so the loop below has to skip it; the lower floor is skipped as well.
  world.overlapSphere(rest - glm::vec3(0, 1, 0), 1.0f, kAllLayers, false, under);
  for (ColliderHandle h : under)
    if (h != ball && h != lower) world.removeCollider(h);
  for (int i = 0; i < 150; ++i) world.stepFixed();
  // The new floor's top is at -3, and a radius of 0.5 puts the centre at -2.5.
  EXPECT_NEAR(world.pose(ball).position.y, -2.5f, 0.03f) << "wakes, falls and lands on the floor added below";

  // A static collider moved under the resting ball lifts nothing but is met when it falls again.
  world.setPose(lower, Pose{{rest.x + 10.0f, -3.5f, rest.z}});
  for (int i = 0; i < 50; ++i) world.stepFixed();
  EXPECT_LT(world.pose(ball).position.y, -4.0f) << "the floor moved away, so it falls";
  // Puts the floor's centre 2 m below the ball while it is still falling. The top is then 1.5 m
  // below the ball's centre, which leaves 1 m of clearance.
  world.setPose(lower, Pose{{rest.x, world.pose(ball).position.y - 2.0f, rest.z}});
  const float floorTop = world.pose(lower).position.y + 0.5f;
  for (int i = 0; i < 150; ++i) world.stepFixed();
  EXPECT_NEAR(world.pose(ball).position.y, floorTop + 0.5f, 0.03f) << "and lands on it where it was moved to";
}

TEST(PhysicsWorldTest, StepRunsWholeFixedSteps) {
  PhysicsWorld world;
  // The counts fit a fixed step of 0.02 s with the remainder carried over: 0.01 is too little, the
  // next 0.01 completes one step, 0.05 gives two and leaves 0.01, and another 0.01 completes the
  // fourth.
  EXPECT_EQ(world.step(0.01f), 0);
  EXPECT_EQ(world.step(0.01f), 1);
  EXPECT_EQ(world.step(0.05f), 2);
  EXPECT_EQ(world.step(0.01f), 1);
  EXPECT_EQ(world.step(0.0f), 0);
}

TEST(PhysicsWorldTest, RefusesBadSizesWithAClearMessage) {
  PhysicsWorld world;
  // The NAN entry matters because every ordered comparison with NaN is false: a check written as
  // size < 0 would let it through. In the mesh entry, index 2 is the position in the index list
  // and 1 the value that exceeds the single vertex.
  const struct {
    ShapeDesc shape;
    const char* message;
  } shapes[] = {
      {ShapeDesc::box({1, -2, 1}), "box collider size must not be negative, got (1, -2, 1)"},
      {ShapeDesc::sphere(-0.5f), "sphere collider radius must not be negative, got -0.5"},
      {ShapeDesc::capsule(0.5f, -1.0f), "capsule collider height must not be negative, got -1"},
      {ShapeDesc::capsule(-0.1f, 1.0f), "capsule collider radius must not be negative"},
      {ShapeDesc::box({1, NAN, 1}), "box collider size must not be negative"},
      {ShapeDesc::terrain(nullptr), "terrain collider needs a heightfield"},
      {ShapeDesc::triangles(std::make_shared<TriangleMesh>(TriangleMesh{{{0, 0, 0}}, {0, 0, 1}})),
       "mesh collider index 2 is 1 but there are 1 vertices"},
  };
  for (const auto& c : shapes) {
    ColliderDesc d;
    d.shape = c.shape;
    try {
      world.addCollider(d);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(world.colliderCount(), 0u) << "nothing half-made is left behind";

  CharacterDesc cc;
  cc.skinWidth = -0.1f;
  EXPECT_THROW(world.addCharacter(cc), std::invalid_argument);
  const ColliderHandle box = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}));
  EXPECT_THROW(world.setShape(box, ShapeDesc::box({-1, 1, 1})), std::invalid_argument);
  EXPECT_EQ(world.shape(box).size, glm::vec3(1.0f)) << "a refused change keeps the old shape";
  EXPECT_THROW(world.setRigidBody(box, RigidBodyDesc{-1.0f}), std::invalid_argument);
  // Layer masks have 32 bits, so valid layers run from 0 to 31 and 32 is the first one refused.
  EXPECT_THROW(world.setLayer(box, 32), std::invalid_argument);
}

TEST(PhysicsWorldTest, StaleHandlesAreRefused) {
  PhysicsWorld world;
  const ColliderHandle a = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}));
  world.removeCollider(a);
  const ColliderHandle b = world.addCollider(boxAt({0, 0, 0}, {1, 1, 1}));
  // With equal indices, the index alone cannot tell the two handles apart, so the world must
  // compare something more to refuse the old one.
  EXPECT_EQ(a.index, b.index) << "the slot is reused";
  EXPECT_FALSE(world.contains(a));
  EXPECT_THROW(world.pose(a), std::out_of_range);
  // The old handle names a slot that b now occupies, so this call must leave b in place, as the
  // next line checks.
  world.removeCollider(a);  // removing twice is harmless
  EXPECT_TRUE(world.contains(b));
}

}  // namespace
}  // namespace prowl
