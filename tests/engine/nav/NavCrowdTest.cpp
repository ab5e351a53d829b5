// Crowd agents: arrival and stopping distance, remaining distance, enabling, placement off the
// mesh, re-targeting, speed changes and growth past the first capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshBuilder.h"
#include "tests/engine/nav/NavTestGeometry.h"

namespace prowl {
namespace {

// Steps a NavCrowd by hand at a fixed sixtieth of a second, so a frame count converts directly to
// seconds. Each test builds a mesh from simple geometry, adds agents, gives them destinations and
// then calls update(), which is where paths appear and agents move. An agent without a path
// reports an infinite remaining distance, so the tests use that value to tell "no path" from
// "arrived". Handles returned by addAgent identify agents in every later call.
constexpr float kDt = 1.0f / 60.0f;

// The mesh is shared, so a test can keep its own pointer and query the same mesh the crowd walks
// on.
std::shared_ptr<NavMesh> meshOf(const test::Soup& s) {
  return std::shared_ptr<NavMesh>(NavMeshBuilder::build(s.vertices, s.indices, {}));
}

// The ground runs from 0 to 30 on both axes, so points such as (100, 0, 100) lie far off it.
std::shared_ptr<NavMesh> openGround() {
  test::Soup s;
  s.plane(0, 0, 30, 30);
  return meshOf(s);
}

// Frames until the agent's remaining distance drops below `within`; -1 if it never does.
int framesToArrive(NavCrowd& crowd, NavAgentId id, float within, int limit = 1200) {
  // Updates before looking, because a new destination has no path until the first update. Counting
  // starts at 1, so any arrival is above zero and the -1 for a timeout fails an EXPECT_GT against
  // 0. The default limit is 20 seconds.
  for (int f = 1; f <= limit; ++f) {
    crowd.update(kDt);
    if (crowd.remainingDistance(id) < within) return f;
  }
  return -1;
}

TEST(NavCrowd, AgentWalksToItsDestinationAndStopsWithinTheStoppingDistance) {
  NavCrowd crowd(openGround());
  NavAgentParams p;
  p.stoppingDistance = 1.0f;
  const NavAgentId id = crowd.addAgent({5, 0, 5}, p);
  ASSERT_TRUE(crowd.isOnMesh(id));
  // Infinity makes a "close enough" comparison false for an agent that has nowhere to go.
  EXPECT_EQ(crowd.remainingDistance(id), std::numeric_limits<float>::infinity());  // no destination
  EXPECT_FALSE(crowd.hasPath(id));

  ASSERT_TRUE(crowd.setDestination(id, {25, 0, 5}));
  EXPECT_EQ(crowd.remainingDistance(id), std::numeric_limits<float>::infinity()) << "no path before an update";
  EXPECT_TRUE(crowd.pathPending(id));
  crowd.update(kDt);
  EXPECT_TRUE(crowd.hasPath(id));
  EXPECT_NEAR(crowd.remainingDistance(id), 20.0f, 0.3f);

  float last = crowd.remainingDistance(id);
  float topSpeed = 0.0f;
  // The agent covers 19 m, the 20 m less its stopping distance. That is 19 / 3.5 + 0.2, about 5.6
  // seconds or 338 frames, so the cap of 600 is reached only if something is stuck.
  int frames = 0;
  while (crowd.remainingDistance(id) >= p.stoppingDistance && frames < 600) {
    crowd.update(kDt);
    ++frames;
    // The remaining distance may not grow from one frame to the next, apart from rounding.
    EXPECT_LE(crowd.remainingDistance(id), last + 1e-3f);
    last = crowd.remainingDistance(id);
    topSpeed = std::max(topSpeed, glm::length(crowd.velocity(id)));
  }
  ASSERT_LT(frames, 600) << "never arrived";
  EXPECT_NEAR(topSpeed, p.speed, 0.05f);
  // 20 m at 3.5 m/s after accelerating at 8 m/s²: a little under six seconds.
  EXPECT_NEAR(frames * kDt, 19.0f / 3.5f + 0.2f, 0.5f);
  // It brakes and stays near the stopping distance instead of running on to the point.
  for (int i = 0; i < 120; ++i) crowd.update(kDt);
  EXPECT_LT(glm::length(crowd.velocity(id)), 0.05f);
  EXPECT_LT(crowd.remainingDistance(id), p.stoppingDistance);
  // The lower bound shows that it stopped short of the destination; the check before it shows that
  // it is within range.
  EXPECT_GT(crowd.remainingDistance(id), 0.1f);
  EXPECT_NEAR(crowd.position(id).y, 0.0f, 0.2f);
}

TEST(NavCrowd, RemainingDistanceFollowsThePathAroundAWall) {
  test::Soup s;
  s.plane(0, 0, 30, 30);
  // The wall leaves 3 m free at each end. The straight line is 14 m, but rounding the corners at z
  // = 3 takes about 13.4 + 2 + 13.4 = 28.8 m, so a length above 20 cannot go through the wall.
  s.box({14, 0, 3}, {16, 3, 27});
  auto mesh = meshOf(s);
  NavCrowd crowd(mesh);
  const NavAgentId id = crowd.addAgent({8, 0, 15});
  crowd.setDestination(id, {22, 0, 15});
  crowd.update(kDt);
  // Asks the mesh directly for the same route, as an independent value for the crowd's distance.
  // The tolerance allows for the update already made.
  auto path = mesh->findPath({8, 0, 15}, {22, 0, 15});
  ASSERT_TRUE(path);
  EXPECT_GT(path->length, 20.0f);
  EXPECT_NEAR(crowd.remainingDistance(id), path->length, 0.5f);
  EXPECT_GT(framesToArrive(crowd, id, 0.3f), 0);
  EXPECT_NEAR(glm::distance(crowd.position(id), glm::vec3(22, 0, 15)), 0.0f, 0.4f);
}

TEST(NavCrowd, DisabledAgentNeitherMovesNorHoldsASlot) {
  NavCrowd crowd(openGround());
  const NavAgentId walker = crowd.addAgent({5, 0, 5});
  const NavAgentId idle = crowd.addAgent({5, 0, 15});
  EXPECT_EQ(crowd.occupiedSlots(), 2);
  crowd.setDestination(walker, {25, 0, 5});
  crowd.setDestination(idle, {25, 0, 15});
  crowd.update(kDt);
  crowd.setEnabled(idle, false);
  EXPECT_EQ(crowd.occupiedSlots(), 1);
  // Read after disabling, so the later comparison can be exact.
  const glm::vec3 held = crowd.position(idle);
  for (int i = 0; i < 60; ++i) crowd.update(kDt);
  EXPECT_EQ(crowd.position(idle), held);
  EXPECT_EQ(crowd.velocity(idle), glm::vec3(0.0f));
  EXPECT_FALSE(crowd.hasPath(idle));
  EXPECT_EQ(crowd.remainingDistance(idle), std::numeric_limits<float>::infinity());
  // A disabled agent refuses new destinations, too.
  EXPECT_FALSE(crowd.setDestination(idle, {20, 0, 20}));
  // The walker is the control. In one second, with 0.44 s spent reaching 3.5 m/s, it covers about
  // 2.7 m, so the crowd was running while the other agent stood still.
  EXPECT_GT(glm::distance(crowd.position(walker), glm::vec3(5, 0, 5)), 2.0f);

  // Back on, it starts where it was and without its old path.
  crowd.setEnabled(idle, true);
  EXPECT_EQ(crowd.occupiedSlots(), 2);
  EXPECT_NEAR(glm::distance(crowd.position(idle), held), 0.0f, 0.05f);
  EXPECT_FALSE(crowd.hasPath(idle));
  // Half a second of updates shows that the earlier destination is not taken up again.
  for (int i = 0; i < 30; ++i) crowd.update(kDt);
  EXPECT_NEAR(glm::distance(crowd.position(idle), held), 0.0f, 0.05f);
}

TEST(NavCrowd, AgentOffTheMeshIsSnappedWhenNearAndInvalidWhenFar) {
  NavCrowd crowd(openGround());
  const NavAgentId near = crowd.addAgent({10, 0.8f, 10});
  EXPECT_TRUE(crowd.isOnMesh(near));
  EXPECT_NEAR(crowd.position(near).y, 0.0f, 0.2f);

  // A far agent still gets a usable handle and keeps the exact position it was given, but takes no
  // slot in the crowd.
  const NavAgentId far = crowd.addAgent({100, 0, 100});
  EXPECT_FALSE(crowd.isOnMesh(far));
  EXPECT_EQ(crowd.position(far), glm::vec3(100, 0, 100));
  EXPECT_FALSE(crowd.setDestination(far, {10, 0, 10}));
  crowd.update(kDt);
  EXPECT_EQ(crowd.position(far), glm::vec3(100, 0, 100));
  EXPECT_EQ(crowd.remainingDistance(far), std::numeric_limits<float>::infinity());
  EXPECT_EQ(crowd.occupiedSlots(), 1);

  // Warped onto the mesh it becomes a normal agent.
  EXPECT_TRUE(crowd.warp(far, {20, 0, 20}));
  EXPECT_TRUE(crowd.isOnMesh(far));
  EXPECT_TRUE(crowd.setDestination(far, {20, 0, 25}));
  EXPECT_GT(framesToArrive(crowd, far, 0.3f), 0);
}

TEST(NavCrowd, DestinationOffTheMeshIsRefusedAndTheOldPathKept) {
  NavCrowd crowd(openGround());
  const NavAgentId id = crowd.addAgent({5, 0, 5});
  ASSERT_TRUE(crowd.setDestination(id, {25, 0, 5}));
  crowd.update(kDt);
  // The refusal comes while the agent is already walking, so both the stored destination and the
  // path in use must survive it.
  EXPECT_FALSE(crowd.setDestination(id, {0, 0, 200}));
  EXPECT_EQ(crowd.destination(id), glm::vec3(25, 0, 5));
  EXPECT_GT(framesToArrive(crowd, id, 0.3f), 0);
}

// Walls from alternate sides: a long winding path that needs the crowd's background search.
std::shared_ptr<NavMesh> comb() {
  test::Soup s;
  s.plane(0, 0, 60, 60);
  // Walls start at x = 5, 11, ... 53. Even ones leave a gap at z above 52, odd ones at z below 8,
  // so crossing all nine means walking nearly the full depth of each lane between them.
  for (int i = 0; i < 9; ++i) {
    const float x = 5.0f + i * 6.0f;
    if (i % 2 == 0)
      s.box({x, 0, 0}, {x + 1, 3, 52});
    else
      s.box({x, 0, 8}, {x + 1, 3, 60});
  }
  return meshOf(s);
}

TEST(NavCrowd, SettingTheTargetEveryFrameDoesNotKeepThePathPending) {
  auto mesh = comb();
  NavCrowd crowd(mesh);
  const NavAgentId same = crowd.addAgent({2, 0, 30});
  const NavAgentId creeping = crowd.addAgent({2, 0, 34});
  int pendingFrames = 0;
  for (int f = 1; f <= 240; ++f) {
    crowd.setDestination(same, {58, 0, 30});
    // A target walking along at a couple of metres a second, as a chased animal does.
    crowd.setDestination(creeping, {57, 0, 20.0f + f * 0.04f});
    crowd.update(kDt);
    // Each pending agent adds 1. After three frames of grace, 237 frames with two agents could add
    // up to 474, so a limit of 10 allows just brief searches.
    if (f > 3) pendingFrames += crowd.pathPending(same) + crowd.pathPending(creeping);
  }
  EXPECT_LE(pendingFrames, 10);
  ASSERT_TRUE(crowd.hasPath(same));
  // Measured from where the agent stands now, so both lengths describe the same remaining stretch.
  auto path = mesh->findPath(crowd.position(same), {58, 0, 30});
  ASSERT_TRUE(path);
  EXPECT_GT(path->length, 300.0f);
  EXPECT_NEAR(crowd.remainingDistance(same), path->length, 3.0f) << "the whole path, not a first stretch";
  // The first wall opens only beyond z = 52, so from z = 30 and 34 both agents have to climb, even
  // though their targets lie at lower z than that gap.
  EXPECT_GT(crowd.position(same).z, 40.0f) << "heading up the first lane";
  EXPECT_GT(crowd.position(creeping).z, 40.0f);
}

TEST(NavCrowd, LoweringTheSpeedTakesEffectAtOnce) {
  NavCrowd crowd(openGround());
  NavAgentParams p;
  const NavAgentId id = crowd.addAgent({5, 0, 5}, p);
  crowd.setDestination(id, {25, 0, 5});
  // One second is enough to reach full speed, which takes about 0.44 s at 8 m/s².
  for (int i = 0; i < 60; ++i) crowd.update(kDt);
  ASSERT_GT(glm::length(crowd.velocity(id)), 3.0f);
  // The pause of a wandering animal: no speed and no acceleration.
  p.speed = 0.0f;
  p.acceleration = 0.0f;
  crowd.setParams(id, p);
  // Checked before any update, so setParams itself has to cut the velocity.
  EXPECT_EQ(crowd.velocity(id), glm::vec3(0.0f));
  const glm::vec3 stopped = crowd.position(id);
  for (int i = 0; i < 60; ++i) crowd.update(kDt);
  EXPECT_NEAR(glm::distance(crowd.position(id), stopped), 0.0f, 1e-3f);
  EXPECT_LT(crowd.remainingDistance(id), 20.0f);  // the path is still there
  p.speed = 3.5f;
  p.acceleration = 8.0f;
  // No destination is set again: arriving proves that the path outlived the pause.
  crowd.setParams(id, p);
  EXPECT_GT(framesToArrive(crowd, id, 0.3f), 0);
}

TEST(NavCrowd, GrowsPastItsCapacityKeepingEveryAgentsDestination) {
  // Room for two, so the third agent already forces growth. The update inside the loop means that
  // agents added earlier are on their way when it happens.
  NavCrowd crowd(openGround(), 2);
  std::vector<NavAgentId> ids;
  for (int i = 0; i < 9; ++i) {
    ids.push_back(crowd.addAgent({3.0f + 3.0f * i, 0, 3}));
    crowd.setDestination(ids.back(), {3.0f + 3.0f * i, 0, 27});
    crowd.update(kDt);
  }
  EXPECT_GE(crowd.capacity(), 9);
  EXPECT_EQ(crowd.occupiedSlots(), 9);
  // Ten seconds for a 24 m walk that takes about seven. Start points are 3 m apart and the routes
  // run parallel, so the agents do not cross.
  for (int f = 0; f < 600; ++f) crowd.update(kDt);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(crowd.remainingDistance(ids[i]), 0.5f);
    EXPECT_NEAR(crowd.position(ids[i]).z, 27.0f, 0.6f);
  }
}

TEST(NavCrowd, RemovedAgentHandleGoesStale) {
  NavCrowd crowd(openGround());
  const NavAgentId a = crowd.addAgent({5, 0, 5});
  crowd.removeAgent(a);
  EXPECT_FALSE(crowd.contains(a));
  EXPECT_EQ(crowd.occupiedSlots(), 0);
  // If the record is reused, the old handle must still not match the new agent.
  const NavAgentId b = crowd.addAgent({6, 0, 6});  // may reuse the record
  EXPECT_TRUE(crowd.contains(b));
  EXPECT_FALSE(crowd.contains(a));
  EXPECT_THROW(crowd.position(a), std::invalid_argument);
  // Were the stale handle taken for the reused record, this call would remove b; the next check
  // rules that out.
  crowd.removeAgent(a);  // harmless
  EXPECT_TRUE(crowd.contains(b));
}

TEST(NavCrowd, ZeroTimeStepMovesNobody) {
  NavCrowd crowd(openGround());
  const NavAgentId id = crowd.addAgent({5, 0, 5});
  crowd.setDestination(id, {25, 0, 5});
  // One real step first, so the agent has a path and a reason to move before time stops.
  crowd.update(kDt);
  const glm::vec3 at = crowd.position(id);
  for (int i = 0; i < 10; ++i) crowd.update(0.0f);
  EXPECT_EQ(crowd.position(id), at);
}

}  // namespace
}  // namespace prowl
