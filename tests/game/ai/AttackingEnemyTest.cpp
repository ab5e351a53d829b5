// The fleeing-only animal, and the object that turns to face the player staying in its volume.
#include <glm/gtc/quaternion.hpp>

#include "engine/math/Rotation.h"
#include "game/ai/AttackingEnemy.h"
#include "tests/game/ai/AnimalFixture.h"

namespace prowl::test {
namespace {

// Checks the fleeing AttackingEnemy behaviour and the EnemyMover, which turns while the player is
// in its trigger. Both fixtures build their scene on the shared meadow, and their load helper must
// run before anything else in a test. The animal's player starts 40 units away and is teleported
// in and out of the trigger, while the mover's visitor starts inside it. Private state is read by
// field name through the type description.
class AttackingEnemyTest : public AnimalTest {
 protected:
  void loadAnimal(bool dead = false, float radius = 0, bool boxEnabled = true) {
    nlohmann::json fields = {{"type", "AttackingEnemy"}, {"maxhealth", 10},   {"damage", 10},
                             {"radius", radius},         {"runningSpeed", 4}, {"dead", dead}};
    nlohmann::json o = navAnimal(fields, {0, 0, 0}, 0.5f, "navgrazer");
    // Index 3 is the BoxCollider in the component list that navAnimal writes, so this line depends
    // on that order.
    o["components"][3]["enabled"] = boxEnabled;
    load(o, {0, 0, 40});
    // Loading replaces the animal, so the pointer has to be fetched again each time.
    ae = animal().getComponent<AttackingEnemy>();
  }
  bool flag(const char* name) { return field<bool>(*ae, name); }
  int health() { return field<int>(*ae, "currenthealth"); }
  // 3 units is well inside the animal's trigger radius of 8.
  void playerNear() { placePlayer(animalAt() + glm::vec3(0, 0, 3)); }
  void playerAway() { placePlayer({0, 0, 40}); }

  AttackingEnemy* ae = nullptr;
};

TEST_F(AttackingEnemyTest, ItFleesOncePerEntryEvenFromADeadPlayerAndKeepsRunningWhenThePlayerLeaves) {
  loadAnimal(false, 6);
  object("/Player").getComponent<PlayerTrigger>()->Playerdead = true;
  playerNear();
  EXPECT_TRUE(flag("running"));
  // The running speed is added to the agent's own: 1.5 + 4 = 5.5.
  EXPECT_EQ(agent().speed, 1.5f + 4);
  EXPECT_EQ(animator().getFloat("speed"), 1);
  // It arrives and pauses while the player stays inside; no second flight.
  int flights = 0;
  // The first flight is already under way, so starting from true means that only a later change
  // from stopped to running is counted.
  bool wasRunning = true;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    // Moving the player along with the animal every frame keeps it inside the trigger for all 12
    // seconds, so no new entry occurs.
    object("/Player").transform().setPosition(animalAt() + glm::vec3(0, 0, 2));
    engine.frame();
    if (flag("running") && !wasRunning) ++flights;
    wasRunning = flag("running");
  }
  EXPECT_EQ(flights, 0);
  EXPECT_FALSE(flag("running"));

  playerAway();
  playerNear();
  ASSERT_TRUE(flag("running"));
  playerAway();
  EXPECT_EQ(agent().speed, 1.5f + 4);  // no reaction to leaving
  EXPECT_TRUE(flag("running"));
}

TEST_F(AttackingEnemyTest, AnAnimalSetDeadInTheSceneStandsAtItsFirstPointButStillFlinchesAndLosesHealth) {
  loadAnimal(true, 6);
  // Recorded straight after loading. Finding the same destination 10 seconds later shows that no
  // further point was chosen.
  const glm::vec3 goal = agent().destination();
  seconds(10);
  EXPECT_FALSE(flag("isReached"));
  EXPECT_LT(glm::distance(animalAt(), goal), 1.0f);
  EXPECT_EQ(agent().destination(), goal);
  playerNear();
  EXPECT_FALSE(flag("running"));
  ae->SimpleDamage(1);
  // The flinch shows at once, while the health is read 0.8 seconds later.
  EXPECT_TRUE(animator().getBool("hit"));
  seconds(0.8f);
  EXPECT_EQ(health(), 0);
  ae->SimpleDamage(1);
  seconds(0.8f);
  // Health is not held at zero: 10 - 10 = 0, then 0 - 10 = -10. Since the animal was already dead
  // in the scene, neither hit starts the death sequence.
  EXPECT_EQ(health(), -10);
  EXPECT_TRUE(agent().enabled());
  EXPECT_EQ(engine.log().count("Animation time"), 0u);
}

TEST_F(AttackingEnemyTest, DeathResizesTheBoxWithoutSwitchingItAndDropsTheCapsule) {
  for (bool boxEnabled : {true, false}) {
    SCOPED_TRACE(boxEnabled);
    loadAnimal(false, 0, boxEnabled);
    // Both rounds share one engine and one log, so the second round must count from what the first
    // left.
    const std::size_t deaths = engine.log().count("Animation time");
    ae->SimpleDamage(1);
    seconds(0.75f);
    ASSERT_TRUE(ae->dead);
    EXPECT_FALSE(agent().enabled());
    auto* box = animal().getComponent<BoxCollider>();
    EXPECT_EQ(box->enabled(), boxEnabled);
    EXPECT_EQ(engine.log().count("Animation time"), deaths + 1);
    seconds(2.5f);  // longer than any clip + 0.7 s
    EXPECT_EQ(box->enabled(), boxEnabled);
    EXPECT_EQ(box->size(), glm::vec3(0.6f, 0.75f, 1.28f));
    EXPECT_EQ(box->center(), glm::vec3(1.0f, 0.4f, 0.0f));
    EXPECT_FALSE(animal().getComponent<CapsuleCollider>()->enabled());
    EXPECT_FALSE(object("/Animal/Bar").activeSelf());
  }
}

class EnemyMoverTest : public AnimalTest {
 protected:
  void loadMover(const char* visitorTag) {
    nlohmann::json mover = nlohmann::json::parse(R"({"name":"Mover","position":[0,0,0],"components":[
        {"type":"SphereCollider","isTrigger":true,"radius":5},{"type":"EnemyMover"}]})");
    nlohmann::json doc = meadowWith(mover, {0, 0, 3});
    doc["objects"][1]["tag"] = visitorTag;
    // Objects are ordered ground, player, mover. Renaming the mover lets animal() find it.
    doc["objects"][2]["name"] = "Animal";
    loadScene(engine, doc.dump());
    engine.frame();
  }
};

TEST_F(EnemyMoverTest, ItLooksBackAlongThePlayersForwardAxis) {
  struct Case {
    glm::vec3 euler;  // the player's
    bool staysUpright;
  };
  for (Case c : {Case{{0, 200, 0}, true}, Case{{25, 140, 0}, false}}) {
    SCOPED_TRACE(c.euler.x);
    loadMover("Player");
    Transform& player = object("/Player").transform();
    player.setEulerAngles(c.euler);
    engine.frames(3);
    const Transform& mover = animal().transform();
    EXPECT_NEAR(glm::dot(mover.forward(), -player.forward()), 1.0f, 1e-4f);
    // Pitching the player by 25 degrees tilts the mover too, leaving up.y at cos 25, about 0.91.
    // Yaw alone keeps it at 1.
    EXPECT_EQ(std::abs(mover.up().y - 1.0f) < 1e-4f, c.staysUpright);
    EXPECT_NEAR(mover.right().y, 0.0f, 1e-4f);  // turned about the world up, never rolled
    EXPECT_EQ(mover.position(), glm::vec3(0.0f));
  }
}

// Only the tag differs, the visitor is still inside the trigger. Reacting to it would turn the
// mover to -X and bring the dot product to 0.
TEST_F(EnemyMoverTest, OtherVisitorsTurnNothing) {
  loadMover("Untagged");
  object("/Player").transform().setEulerAngles({0, 90, 0});
  engine.frames(3);
  EXPECT_NEAR(glm::dot(animal().transform().forward(), glm::vec3(0, 0, 1)), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace prowl::test
