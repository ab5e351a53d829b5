// The navigation system in a running scene: the mesh from walkable static colliders and its
// cache, nearest-point search, agents walking, turning, stopping, disabled, moved and refused.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/geometric.hpp>
#include <limits>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/math/Rotation.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/NavigationSystem.h"
#include "engine/physics/PhysicsModule.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Builds an engine with physics and navigation installed, loads small JSON scenes and steps whole
// frames, then compares what agents and nearest-point queries report with hand-worked distances,
// angles and heights. Most agent tests share a fixture whose meadow scene is loaded before the
// test body starts; the standalone tests build their own engine so that they control which scene
// loads and when. Agents are given a first frame before they are asked to walk. Results are read
// from the object's transform as well as from the agent, so both have to agree. An agent without a
// path reports an infinite remaining distance, which the constant below stands for.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Must run before a scene is loaded, because the scenes name both collider and agent components.
void installWorld(Engine& e) {
  installPhysics(e);
  installNav(e);
}

// A 40 m square of flat ground (top at y = 0) on the ground layer, and two deer.
const char* kMeadow = R"({"objects": [
  {"name": "Ground", "layer": 8, "components": [{"type": "BoxCollider", "size": [40, 1, 40], "center": [0, -0.5, 0]}]},
  {"name": "Deer", "position": [-10, 0, 0], "components": [{"type": "NavMeshAgent", "stoppingDistance": 0.5}]},
  {"name": "Doe", "position": [-10, 0, 8], "components": [{"type": "NavMeshAgent"}]}
]})";

// The pointers refer to objects inside the engine, so they are good only while it lives and the
// meadow stays loaded; a test that loads another scene has to look its agents up again.
class Meadow : public ::testing::Test {
 protected:
  Meadow() : engine(test::testConfig()) {
    installWorld(engine);
    nav = engine.system<NavigationSystem>();
    test::loadScene(engine, kMeadow);
    deer = agent("/Deer");
    doe = agent("/Doe");
  }
  // The path must name an object in the loaded scene, since the result of find is dereferenced at
  // once.
  NavMeshAgent* agent(const char* path) { return engine.world().find(path)->getComponent<NavMeshAgent>(); }
  glm::vec3 at(NavMeshAgent* a) { return a->transform().position(); }

  Engine engine;
  NavigationSystem* nav = nullptr;
  NavMeshAgent* deer = nullptr;
  NavMeshAgent* doe = nullptr;
};

// The ground covers -20 to 20 in x and z. The point at x = 20.5 is half a metre past the edge and
// within its reach of 3, while (100, 100) is about 113 m from the nearest corner and out of its
// reach of 10.
TEST_F(Meadow, SamplePositionFindsTheGroundOnlyWithinTheDistanceAndMask) {
  ASSERT_TRUE(nav->mesh());
  struct Case {
    const char* name;
    glm::vec3 at;
    float distance;
    int mask;
    bool found;
  };
  // The last two rows ask at the same point and differ in the mask alone: area bit 2 misses ground
  // that bit 1 and the full mask find.
  const Case cases[] = {
      {"just above", {3, 1.0f, 2}, 2.0f, 1, true},
      {"too high", {3, 5.0f, 2}, 2.0f, 1, false},
      {"beside the ground, in reach", {20.5f, 0, 0}, 3.0f, 1, true},
      {"far off", {100, 0, 100}, 10.0f, 1, false},
      {"other area only", {3, 0.5f, 2}, 2.0f, 2, false},
      {"every area", {3, 0.5f, 2}, 2.0f, kAllAreas, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = nav->samplePosition(c.at, c.distance, c.mask);
    // Asserted rather than expected, so a wrong answer ends the test before the hit is used.
    ASSERT_EQ(hit.has_value(), c.found);
    if (hit) {
      EXPECT_LE(hit->distance, c.distance);
      // The reported distance has to be the straight line from the query to the returned point,
      // height included.
      EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.at), 1e-4f);
      EXPECT_NEAR(hit->position.y, 0.0f, 0.25f);
    }
  }
}

TEST_F(Meadow, AgentArrivesFacingItsWayAndStopsWithinItsStoppingDistance) {
  engine.frame();
  EXPECT_EQ(deer->remainingDistance(), kInf);
  ASSERT_TRUE(deer->isOnNavMesh());
  ASSERT_TRUE(deer->setDestination({10, 0, 0}));
  EXPECT_EQ(deer->destination(), glm::vec3(10, 0, 0));

  // Forward is +z at first; the destination is along +x: a quarter turn at 120 degrees a second.
  float lastYaw = 0.0f;
  for (int f = 0; f < 30; ++f) {
    engine.frame();
    const float yaw = rotation::yawOf(deer->transform().forward());
    // 120 degrees a second over 60 frames a second is 2 degrees a frame; the 0.01 absorbs
    // rounding.
    EXPECT_LE(yaw - lastYaw, 120.0f / 60.0f + 0.01f) << "frame " << f;
    lastYaw = yaw;
  }
  // Thirty frames allow at most 60 degrees of turn, so more than 30 shows the agent turning
  // steadily without having snapped round.
  EXPECT_GT(lastYaw, 30.0f);
  EXPECT_TRUE(deer->hasPath());
  EXPECT_LT(deer->remainingDistance(), 20.0f);

  int frames = 0;
  // Written as a negated less-than so that an infinite distance counts as not yet arrived. The cap
  // of 600 frames is ten seconds, against roughly six for 20 m at 3.5 m/s.
  while (!(deer->remainingDistance() < deer->stoppingDistance) && frames < 600) {
    engine.frame();
    ++frames;
  }
  ASSERT_LT(frames, 600) << "never arrived";
  // A further second shows that the agent stays stopped and does not creep on or circle the goal.
  engine.frames(60);
  EXPECT_LT(deer->remainingDistance(), deer->stoppingDistance);
  EXPECT_LT(glm::length(deer->velocity()), 0.05f);
  // It halts short of the goal by its stopping distance of 0.5, so the distance is compared with
  // 0.5 and not with 0.
  EXPECT_NEAR(glm::distance(at(deer), glm::vec3(10, 0, 0)), 0.5f, 0.3f);
  EXPECT_NEAR(at(deer).y, 0.0f, 0.25f);
  EXPECT_NEAR(rotation::yawOf(deer->transform().forward()), 90.0f, 3.0f);
}

TEST_F(Meadow, FieldsWrittenByGameCodeApplyOnTheNextMove) {
  engine.frame();
  deer->setDestination({15, 0, 0});
  engine.frames(60);
  ASSERT_GT(glm::length(deer->velocity()), 3.0f);
  // The pause of a wandering animal.
  deer->speed = 0;
  deer->acceleration = 0;
  // The zeroed fields take effect on this move, so the reference position is read after it and not
  // before.
  engine.frame();
  const glm::vec3 held = at(deer);
  engine.frames(30);
  EXPECT_NEAR(glm::distance(at(deer), held), 0.0f, 1e-3f);
  deer->speed = 3.5f;
  deer->acceleration = 8;
  engine.frames(30);
  // From rest, 8 m/s² reaches 3.5 m/s in about 0.44 s, so half a second covers about 1 m. The
  // destination set before the pause is still in force, as it is not set again.
  EXPECT_GT(glm::distance(at(deer), held), 0.5f);
}

// Covers both ways of switching an agent off, the component's own flag and the object's active
// state.
TEST_F(Meadow, DisabledOrInactiveAgentDoesNotMoveNorHoldASlot) {
  engine.frame();
  ASSERT_EQ(nav->crowd()->occupiedSlots(), 2);
  deer->setDestination({10, 0, 0});
  doe->setDestination({10, 0, 8});
  engine.frame();
  deer->setEnabled(false);
  doe->gameObject().setActive(false);
  // Read without a frame in between: the slots are given back during the calls themselves.
  EXPECT_EQ(nav->crowd()->occupiedSlots(), 0);
  const glm::vec3 deerAt = at(deer), doeAt = at(doe);
  engine.frames(60);
  EXPECT_EQ(at(deer), deerAt);
  EXPECT_EQ(at(doe), doeAt);
  EXPECT_FALSE(deer->hasPath());
  EXPECT_EQ(deer->remainingDistance(), kInf);
  // A refused destination returns false and leaves a log line; it does not throw.
  EXPECT_FALSE(deer->setDestination({0, 0, 0}));
  EXPECT_TRUE(engine.log().contains("setDestination refused"));

  deer->setEnabled(true);
  // One slot, because the doe's object is still inactive. The deer's path was dropped when it was
  // disabled, so it needs a new destination.
  EXPECT_EQ(nav->crowd()->occupiedSlots(), 1);
  EXPECT_TRUE(deer->setDestination({10, 0, 0}));
  engine.frames(30);
  EXPECT_GT(glm::distance(at(deer), deerAt), 1.0f);
}

TEST_F(Meadow, AnObjectMovedByOtherCodeTakesItsAgentAlong) {
  engine.frame();
  deer->setDestination({10, 0, 0});
  engine.frames(20);
  deer->transform().setPosition({0, 0.6f, -12});  // a spawn point slightly above the ground
  engine.frame();
  // The tolerance leaves room for the step the agent may already take towards its goal in this
  // frame.
  EXPECT_NEAR(at(deer).z, -12.0f, 0.2f);
  EXPECT_NEAR(at(deer).y, 0.0f, 0.25f) << "snapped down onto the ground";
  engine.frames(30);
  // The straight line from the new place to the goal is about 15.6 m. A shorter remaining distance
  // means the destination survived the move and the agent is walking to it again.
  EXPECT_LT(deer->remainingDistance(), glm::distance(glm::vec3(0, 0, -12), glm::vec3(10, 0, 0)));
  // Off the mesh it stays where it was put instead of being pulled back.
  deer->transform().setPosition({80, 0, 80});
  engine.frames(5);
  EXPECT_EQ(at(deer), glm::vec3(80, 0, 80));
  EXPECT_FALSE(deer->isOnNavMesh());
  // Warping works from off the mesh too, and brings the agent back onto it.
  EXPECT_TRUE(deer->warp({5, 0, 5}));
  EXPECT_NEAR(glm::distance(at(deer), glm::vec3(5, 0, 5)), 0.0f, 0.25f);
  EXPECT_FALSE(deer->warp({80, 0, 80}));
  // A failed warp leaves the object where the last good one put it.
  EXPECT_NEAR(glm::distance(at(deer), glm::vec3(5, 0, 5)), 0.0f, 0.25f);
}

TEST_F(Meadow, NoTimeNoMovement) {
  engine.frame();
  deer->setDestination({10, 0, 0});
  engine.frames(5);
  // Time stops while the deer has a path to follow, so the exact comparison below would catch
  // leftover motion.
  engine.time().timeScale = 0;
  const glm::vec3 held = at(deer);
  engine.frames(30);
  EXPECT_EQ(at(deer), held);
}

TEST(NavigationSystem, OnlyStaticSolidCollidersOnWalkableLayersMakeGround) {
  Engine engine(test::testConfig());
  installWorld(engine);
  // Props, Pond and Cart each break one condition: wrong layer, trigger, attached body. Their
  // boxes are centred at y = 0, so the tops lie at 0.5, the height the queries use.
  test::loadScene(engine, R"({"objects": [
    {"name": "Settings", "components": [{"type": "NavMeshSettings", "walkableLayers": ["Ground"]}]},
    {"name": "Ground", "layer": "Ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "center": [0, -0.5, 0]}]},
    {"name": "Props", "layer": "Props", "position": [50, 0, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
    {"name": "Pond", "layer": "Ground", "position": [-50, 0, 0],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20], "isTrigger": true}]},
    {"name": "Cart", "layer": "Ground", "position": [0, 0, 50],
     "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "Rigidbody", "isKinematic": true}]}
  ]})");
  auto* nav = engine.system<NavigationSystem>();
  EXPECT_TRUE(nav->samplePosition({0, 0, 0}, 1.0f, 1));
  // All areas are allowed here, so a miss cannot be put down to the area mask.
  EXPECT_FALSE(nav->samplePosition({50, 0.5f, 0}, 2.0f, kAllAreas)) << "not a walkable layer";
  EXPECT_FALSE(nav->samplePosition({-50, 0.5f, 0}, 2.0f, kAllAreas)) << "a trigger";
  EXPECT_FALSE(nav->samplePosition({0, 0.5f, 50}, 2.0f, kAllAreas)) << "moves with a body";
}

TEST(NavigationSystem, SceneWithoutGroundHasNoMeshUnlessItAsksForOne) {
  Engine engine(test::testConfig());
  installWorld(engine);
  auto* nav = engine.system<NavigationSystem>();
  // A menu: nothing to walk on, an agent stays idle.
  test::loadScene(engine, R"({"objects": [
    {"name": "Deer", "components": [{"type": "NavMeshAgent"}]}
  ]})",
                  "Menu");
  engine.frames(2);
  EXPECT_FALSE(nav->mesh());
  EXPECT_FALSE(nav->samplePosition({0, 0, 0}, 100.0f));
  auto* deer = engine.world().find("/Deer")->getComponent<NavMeshAgent>();
  EXPECT_FALSE(deer->setDestination({1, 0, 1}));
  EXPECT_EQ(deer->remainingDistance(), kInf);
  EXPECT_EQ(engine.log().count("setDestination refused"), 1u);
  EXPECT_FALSE(deer->setDestination({1, 0, 1}));
  EXPECT_EQ(engine.log().count("setDestination refused"), 1u) << "said once, not every frame";

  // The same with settings that expect ground is a broken level.
  try {
    // The settings accept layer 8 while the rocks are on layer 11, so geometry exists but none of
    // it counts as ground.
    test::loadScene(engine, R"({"objects": [
      {"name": "Level", "children": [{"name": "Nav", "components": [{"type": "NavMeshSettings", "walkableLayers": [8]}]}]},
      {"name": "Rocks", "layer": 11, "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]}
    ]})",
                    "Hunt");
    FAIL() << "loaded";
  } catch (const DataError& e) {
    const std::string m = e.what();
    EXPECT_EQ(e.file(), "scenes/Hunt.json");
    // The message has to name the settings component by its object path, so that a level author
    // can find it.
    EXPECT_NE(m.find("/Level/Nav:NavMeshSettings"), std::string::npos) << m;
    EXPECT_NE(m.find("no walkable surface"), std::string::npos) << m;
  }
  EXPECT_FALSE(nav->mesh());
}

TEST(NavigationSystem, SecondLoadOfTheSameGroundReadsTheCache) {
  Engine engine(test::testConfig());
  installWorld(engine);
  auto* nav = engine.system<NavigationSystem>();
  test::loadScene(engine, kMeadow);
  // Holds only if the data directory has no cached mesh for this ground when the test starts.
  EXPECT_FALSE(nav->lastBuild().loadedFromCache);
  EXPECT_EQ(nav->meshesBuilt(), 1);
  // Kept as a copy, because the second load replaces the build record.
  const auto file = nav->lastBuild().cacheFile;
  EXPECT_EQ(file.parent_path(), engine.dataDir() / "navcache");
  EXPECT_TRUE(std::filesystem::exists(file));
  const int polygons = nav->mesh()->polygonCount();

  test::loadScene(engine, kMeadow);
  EXPECT_TRUE(nav->lastBuild().loadedFromCache);
  EXPECT_EQ(nav->lastBuild().cacheFile, file);
  // The count stays at 1: reading from the cache is not a build.
  EXPECT_EQ(nav->meshesBuilt(), 1);
  EXPECT_EQ(nav->mesh()->polygonCount(), polygons);
  // Looked up after the second load, then sent walking to show that the cached mesh can carry a
  // path and not merely be read.
  auto* deer = engine.world().find("/Deer")->getComponent<NavMeshAgent>();
  engine.frame();
  EXPECT_TRUE(deer->setDestination({10, 0, 0}));
  engine.frames(10);
  EXPECT_TRUE(deer->hasPath());
}

TEST(NavigationSystem, SameSceneAndInputsWalkTheSameWay) {
  // Each call has an engine of its own, so nothing carries over between the two runs.
  const auto run = [] {
    Engine engine(test::testConfig(5));
    installWorld(engine);
    test::loadScene(engine, R"({"objects": [
      {"name": "Ground", "components": [{"type": "TerrainCollider", "size": [60, 4, 60], "resolution": 31,
                                         "hills": {"amplitude": 0.5, "frequency": 0.05, "seed": 3}}]},
      {"name": "A", "position": [10, 2, 10], "components": [{"type": "NavMeshAgent"}]},
      {"name": "B", "position": [50, 2, 50], "components": [{"type": "NavMeshAgent"}]}
    ]})");
    auto* a = engine.world().find("/A")->getComponent<NavMeshAgent>();
    auto* b = engine.world().find("/B")->getComponent<NavMeshAgent>();
    engine.frame();
    a->setDestination({50, 2, 50});
    b->setDestination({10, 2, 10});  // they meet half way and step round each other
    std::vector<glm::vec3> trail;
    for (int f = 0; f < 400; ++f) {
      engine.frame();
      trail.push_back(a->transform().position());
      trail.push_back(b->transform().position());
    }
    return trail;
  };
  const auto first = run();
  // Exact equality on purpose: a difference in the last bit of one position fails.
  EXPECT_EQ(first, run());
  // Positions alternate A, B, so the second to last entry is A's final place, compared with A's
  // first.
  EXPECT_GT(glm::distance(first.front(), first[first.size() - 2]), 20.0f);  // 400 frames at 3.5 m/s
}

}  // namespace
}  // namespace prowl
