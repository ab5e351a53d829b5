// The navigation-mesh animal: hits and death, the wandering pause, flight, the aggressive animal's
// stop, turn and bite with its readiness, and the bite on the player's simpler health.
#include <sstream>

#include "game/ai/NavmeshMovement.h"
#include "tests/game/ai/AnimalFixture.h"

namespace prowl::test {
namespace {

// Puts one animal in front of a player, moves the player in and out of its reach or hits the
// animal, and checks its agent, animator, health and log as time passes. movement() builds the
// component's settings, loadAnimal() loads them into a scene and renews nm, and the tests then act
// through SimpleDamage(), GiveDamage() or the player's position. With the damage of 10 set here, a
// hit costs the animal 10 or 20 and a bite costs the player 10. Timed effects are pinned by
// checking shortly before and shortly after the moment they are due.
nlohmann::json movement(const char* kind, int health = 30, float radius = 0) {
  return {{"type", "NavmeshMovement"}, {"enemytype", kind}, {"maxhealth", health}, {"damage", 10},
          {"radius", radius},          {"runningSpeed", 4}};
}

// An aggressive animal's volume just under its reach: a player at 5 m is inside it yet out of reach.
float volume(const char* kind) { return std::string(kind) == "Attacking" ? 4.8f : 8.0f; }

class NavmeshMovementTest : public AnimalTest {
 protected:
  // radius 0 keeps the animal standing at the origin, where every search ends.
  void loadAnimal(const char* kind, int health = 30, float radius = 0, glm::vec3 playerAt = {0, 0, 40},
                  float stopping = 0.5f) {
    load(navAnimal(movement(kind, health, radius), {0, 0, 0}, stopping, "navfighter", volume(kind)), playerAt);
    nm = animal().getComponent<NavmeshMovement>();
  }
  int health() { return field<int>(*nm, "currenthealth"); }
  bool flag(const char* name) { return field<bool>(*nm, name); }
  PlayerTrigger& player() { return *object("/Player").getComponent<PlayerTrigger>(); }
  // The player at `distance` metres in front of the animal, on its level.
  void playerAt(float distance, glm::vec3 direction = {0, 0, 1}) {
    placePlayer(animalAt() + glm::normalize(direction) * distance);
  }
  void playerAway() { placePlayer({0, 0, 40}); }
  std::size_t bites() { return engine.log().count("Enemy givedamage called"); }

  NavmeshMovement* nm = nullptr;
};

TEST_F(NavmeshMovementTest, AnOrdinaryHitCostsDamageAndAnyOtherCostsTwiceAfterTheFlinch) {
  struct Case {
    int i;
    int cost;
  };
  // The values 0, 2 and -3 show that the argument is not a multiplier: anything but 1 costs 20,
  // leaving 30 of 50.
  for (Case c : {Case{1, 10}, Case{0, 20}, Case{2, 20}, Case{-3, 20}}) {
    SCOPED_TRACE(c.i);
    loadAnimal("Runnig", 50);
    nm->SimpleDamage(c.i);
    EXPECT_TRUE(animator().getBool("hit"));
    seconds(0.3f);
    EXPECT_EQ(animator().currentStateName(), "Hit");
    // At 0.6 s the health is still whole and at 0.75 s it has dropped, so the cost falls between
    // the two.
    seconds(0.3f);
    EXPECT_EQ(health(), 50);
    seconds(0.15f);
    EXPECT_EQ(health(), 50 - c.cost);
    EXPECT_FALSE(nm->dead);
    seconds(0.6f);  // the bar glides to the new value
    auto& bar = *object("/Animal/Bar").getComponent<Slider>();
    EXPECT_FLOAT_EQ(bar.maxValue(), 50);
    EXPECT_FLOAT_EQ(bar.value(), float(50 - c.cost));
  }
}

TEST_F(NavmeshMovementTest, TheFirstOfTwoQuickHitsKillsAndTheSecondOnlyLowersTheStoredHealth) {
  loadAnimal("Runnig", 10);
  nm->SimpleDamage(1);
  seconds(0.3f);
  EXPECT_FALSE(animator().getBool("hit"));  // the first flinch has begun
  // The second hit comes 0.3 s after the first, while the first has not yet cost any health.
  nm->SimpleDamage(1);
  EXPECT_TRUE(animator().getBool("hit"));
  // About 0.72 s after the first hit only that one has landed: 10 - 10 = 0 and the animal dies. By
  // 1.02 s the second has landed too, giving -10 but no second death line.
  seconds(0.42f);
  EXPECT_TRUE(nm->dead);
  EXPECT_EQ(health(), 0);
  EXPECT_FALSE(agent().enabled());
  EXPECT_FALSE(animal().getComponent<BoxCollider>()->enabled());
  seconds(0.3f);
  EXPECT_EQ(health(), -10);
  EXPECT_EQ(engine.log().count("Animation time"), 1u);
}

TEST_F(NavmeshMovementTest, DeathLogsTheClipPlayingAndLeavesASmallBoxAsTheBody) {
  loadAnimal("Runnig", 10, 6);
  nm->SimpleDamage(1);
  float len = 0;
  for (int frame = 0; frame < 120 && !nm->dead; ++frame) {
    // The length is read before each frame because death logs the clip that was playing at that
    // moment, and the frame that kills may already change it.
    len = animator().currentClipLength();
    engine.frame();
  }
  ASSERT_TRUE(nm->dead);
  std::ostringstream expected;
  // The logged text has no space before the number, so a length of 0.5 reads "Animation time0.5".
  expected << "Animation time" << len;
  EXPECT_TRUE(engine.log().contains(expected.str())) << expected.str();
  EXPECT_FALSE(object("/Animal/Bar").activeSelf());
  EXPECT_EQ(agent().speed, 0);
  const glm::vec3 lying = animalAt();

  // The living capsule stays until the clip's length plus roughly 0.7 s has passed. The checks at
  // 0.65 and 0.75 s enclose the swap, where the box comes on as the capsule goes off.
  seconds(len + 0.65f);
  auto* box = animal().getComponent<BoxCollider>();
  EXPECT_FALSE(box->enabled());
  EXPECT_TRUE(animal().getComponent<CapsuleCollider>()->enabled());
  seconds(0.1f);
  EXPECT_TRUE(box->enabled());
  EXPECT_EQ(box->size(), glm::vec3(0.55f, 0.7f, 1.0f));
  EXPECT_EQ(box->center(), glm::vec3(1.0f, 0.4f, 0.0f));
  EXPECT_FALSE(animal().getComponent<CapsuleCollider>()->enabled());
  EXPECT_EQ(animator().currentStateName(), "Death");
  // The body neither drifts nor gets removed in the seconds after the swap.
  seconds(5);
  EXPECT_EQ(animalAt(), lying);
  EXPECT_TRUE(engine.world().find("/Animal"));
}

TEST_F(NavmeshMovementTest, AnAnimalPausesThreeSecondsAtEachPointUnlessItsStoppingDistanceIsZero) {
  struct Case {
    float stopping;
    bool pauses;
  };
  for (Case c : {Case{0.5f, true}, Case{0.0f, false}}) {
    SCOPED_TRACE(c.stopping);
    loadAnimal("Runnig", 30, 6, {0, 0, 40}, c.stopping);
    int pausedFrames = 0, firstPause = -1;
    glm::vec3 firstGoal = agent().destination();
    // Twenty seconds at 60 frames each, time enough to reach a point within the radius of 6 and
    // pause there.
    for (int frame = 0; frame < 60 * 20; ++frame) {
      engine.frame();
      if (!flag("isReached")) continue;
      ++pausedFrames;
      if (firstPause < 0) {
        firstPause = frame;
        // Both speed and acceleration are zeroed for the pause, so both have to be restored when
        // it ends.
        EXPECT_EQ(agent().speed, 0);
        EXPECT_EQ(agent().acceleration, 0);
        EXPECT_EQ(animator().getFloat("speed"), 0);
      }
    }
    if (!c.pauses) {
      EXPECT_EQ(pausedFrames, 0);
      EXPECT_EQ(agent().speed, 1.5f);
      continue;
    }
    ASSERT_GE(firstPause, 0);
    // Each pause lasts 3 s; then the walk goes on at the authored speed toward a new point.
    loadAnimal("Runnig", 30, 6, {0, 0, 40}, c.stopping);
    while (!flag("isReached")) engine.frame();
    firstGoal = agent().destination();
    // The pause is still on at 2.95 s and over at 3.05 s, which pins its length to 3 s.
    seconds(2.95f);
    EXPECT_TRUE(flag("isReached"));
    seconds(0.1f);
    EXPECT_FALSE(flag("isReached"));
    EXPECT_EQ(agent().speed, 1.5f);
    EXPECT_EQ(agent().acceleration, 8);
    // The animator's speed value is 0 standing, 0.5 walking and 1 running.
    EXPECT_EQ(animator().getFloat("speed"), 0.5f);
    EXPECT_NE(agent().destination(), firstGoal);
  }
}

TEST_F(NavmeshMovementTest, APreyAnimalRunsOffWhenThePlayerComesAndWalksAgainWhenItLeaves) {
  loadAnimal("Runnig", 30, 8);
  playerAt(3);
  EXPECT_TRUE(flag("running"));
  // Flight adds the runningSpeed of 4 to the walking speed, giving 5.5, and 10 to the
  // acceleration, giving 18.
  EXPECT_EQ(agent().speed, 1.5f + 4);
  EXPECT_EQ(agent().acceleration, 8 + 10);
  EXPECT_EQ(animator().getFloat("speed"), 1);
  EXPECT_EQ(field<std::string>(*nm, "target"), "/Player");
  playerAway();
  EXPECT_EQ(agent().speed, 1.5f);
  EXPECT_EQ(agent().acceleration, 18);  // kept until the next arrival
  EXPECT_EQ(animator().getFloat("speed"), 0.5f);
}

TEST_F(NavmeshMovementTest, AnAggressiveAnimalEnteredAtFiveMetresOnlyNotesThePlayer) {
  loadAnimal("Attacking");
  // With radius 0 the animal has arrived as soon as it starts, so it pauses first; without this
  // wait the speed compared below would be the pause's 0.
  seconds(3.2f);  // past its first pause, walking speed back
  const float speed = agent().speed;
  // Exactly 5 m is not near enough: the player becomes the target, but the animal keeps its speed
  // and stays ready.
  playerAt(5);
  EXPECT_EQ(field<std::string>(*nm, "target"), "/Player");
  EXPECT_EQ(agent().speed, speed);
  EXPECT_TRUE(flag("canAttack"));
  seconds(3);
  EXPECT_NE(animator().currentStateName(), "Attack");
  EXPECT_EQ(bites(), 0u);

  // Out and back in nearer than 5: it stops, turns and bites two seconds later.
  playerAway();
  playerAt(3, {1, 0, 0});
  EXPECT_EQ(agent().speed, 0);
  EXPECT_EQ(animator().getFloat("speed"), 0);
  EXPECT_FALSE(flag("canAttack"));
  // A product above 0.95 means the animal faces within about 18 degrees of the player.
  EXPECT_GT(glm::dot(animal().transform().forward(), glm::vec3(1, 0, 0)), 0.95f);
  // No attack shows at 1.9 s and one is playing at 2.1 s, so the wind-up takes 2 s; the bite
  // follows within the next second.
  seconds(1.9f);
  EXPECT_NE(animator().currentStateName(), "Attack");
  seconds(0.2f);
  EXPECT_EQ(animator().currentStateName(), "Attack");
  seconds(1);
  EXPECT_EQ(bites(), 1u);
  EXPECT_EQ(player().currenthealth, 90);
}

TEST_F(NavmeshMovementTest, AnAttackIsNotReadyAgainUntilSevenSecondsAfterItBegan) {
  loadAnimal("Attacking");
  // Times in this test count from here. The bite has landed by 2.5 s, the player is back at 3 s,
  // the animal is still not ready at 6.8 s and is ready at 7.1 s.
  playerAt(3);  // the attack begins
  seconds(2.5f);
  EXPECT_EQ(bites(), 1u);
  playerAway();
  seconds(0.5f);
  playerAt(3, {-1, 0, 0});  // 3 s in: it stops and turns, but does not wind up again
  EXPECT_EQ(agent().speed, 0);
  EXPECT_GT(glm::dot(animal().transform().forward(), glm::vec3(-1, 0, 0)), 0.95f);
  seconds(3.8f);
  EXPECT_EQ(bites(), 1u);
  EXPECT_FALSE(flag("canAttack"));
  seconds(0.3f);
  EXPECT_TRUE(flag("canAttack"));
  // The player leaves and enters again so that a new approach finds the animal ready and starts
  // the second attack.
  playerAway();
  playerAt(3);
  seconds(2.6f);
  EXPECT_EQ(bites(), 2u);
  EXPECT_EQ(player().currenthealth, 80);
}

TEST_F(NavmeshMovementTest, AnAnimalKilledWhileWindingUpNeverBitesNorBecomesReady) {
  loadAnimal("Attacking", 10);
  playerAt(3);
  seconds(0.5f);
  // The hit costs its health roughly 0.7 s later, at about 1.2 s, well before the 2 s wind-up
  // would end.
  nm->SimpleDamage(1);
  // Every frame up to about 3.5 s is checked, so even a brief attack state would be caught.
  for (int frame = 0; frame < 60 * 3; ++frame) {
    engine.frame();
    ASSERT_NE(animator().currentStateName(), "Attack");
  }
  EXPECT_TRUE(nm->dead);
  // These 8 s go past the 7 s after which a living animal would be ready again.
  seconds(8);
  EXPECT_FALSE(flag("canAttack"));
  EXPECT_EQ(bites(), 0u);
  EXPECT_EQ(player().currenthealth, 100);
}

TEST_F(NavmeshMovementTest, ADeadPlayerIsIgnoredOnEntryButLeavingStillSendsTheAnimalWalking) {
  for (const char* kind : {"Runnig", "Attacking"}) {
    SCOPED_TRACE(kind);
    loadAnimal(kind);
    while (!flag("isReached")) engine.frame();
    // The animal is already paused when the dead player enters, so the speed of 0 shows that entry
    // changed nothing, and the 1.5 afterwards can only come from the player leaving.
    player().Playerdead = true;
    playerAt(3);
    EXPECT_FALSE(flag("running"));
    EXPECT_TRUE(flag("canAttack"));
    EXPECT_EQ(field<nlohmann::json>(*nm, "target"), nullptr);
    EXPECT_EQ(agent().speed, 0);  // still paused
    playerAway();
    EXPECT_EQ(agent().speed, 1.5f);
    EXPECT_EQ(animator().getFloat("speed"), 0.5f);
  }
}

TEST_F(NavmeshMovementTest, TheBiteLandsOnThePlayersHealthOnlyWithATargetAndHealthLeft) {
  // No simpler player health at all.
  load(navAnimal(movement("Attacking"), {0, 0, 0}, 0.5f, "navfighter", volume("Attacking")), {0, 0, 40}, false);
  animal().getComponent<NavmeshMovement>()->GiveDamage();
  EXPECT_EQ(engine.log().count("Target is not found"), 1u);

  loadAnimal("Attacking");
  nm->GiveDamage();  // nobody has come near yet
  EXPECT_EQ(bites(), 0u);
  playerAt(5);  // far enough not to be attacked, but noted
  nm->GiveDamage();
  EXPECT_EQ(bites(), 1u);
  EXPECT_EQ(player().currenthealth, 90);
  player().currenthealth = 0;
  nm->GiveDamage();
  EXPECT_EQ(bites(), 1u);
}

}  // namespace
}  // namespace prowl::test

namespace prowl::test {
namespace {

// A fighter whose volume lets the player in no nearer than its reach can never bite: the scene is
// refused at load, naming the animal and the volume's radius, wherever the volume is listed.
TEST_F(AnimalTest, AnAggressiveAnimalWhoseVolumeReachesItsAttackDistanceIsRefusedAtLoad) {
  struct Case {
    const char* kind;
    float volume;
    float scale;
    bool volumeLast;
    bool refused;
  };
  const Case cases[] = {
      {"Attacking", 5.0f, 1.0f, false, true},    // at the reach
      {"Attacking", 4.5f, 1.12f, false, true},   // 5.04 m once scaled
      {"Attacking", 6.0f, 1.12f, true, true},    // listed after the behaviour
      {"Attacking", 4.4f, 1.12f, false, false},  // 4.93 m
      {"Runnig", 8.0f, 1.0f, false, false},      // prey only flees
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.volume) + (c.volumeLast ? " last" : ""));
    nlohmann::json behaviour = {{"type", "NavmeshMovement"}, {"enemytype", c.kind}, {"maxhealth", 30}};
    nlohmann::json animal = navAnimal(behaviour, {0, 0, 0}, 0.5f, "navfighter", c.volume);
    animal["scale"] = {c.scale, c.scale, c.scale};
    if (c.volumeLast) {
      auto& comps = animal["components"];
      nlohmann::json volume = comps[4];
      comps.erase(4);
      comps.push_back(volume);
    }
    std::string error;
    try {
      loadScene(engine, meadowWith(animal, {0, 0, 40}).dump(), "Fights");
    } catch (const DataError& e) {
      error = e.what();
    }
    if (!c.refused) {
      EXPECT_EQ(error, "");
      continue;
    }
    EXPECT_NE(error.find("/Animal"), std::string::npos) << error;
    EXPECT_NE(error.find("SphereCollider radius"), std::string::npos) << error;
    EXPECT_NE(error.find("attack distance of 5"), std::string::npos) << error;
    EXPECT_EQ(engine.world().find("/Animal"), nullptr) << "nothing is half-loaded";
  }
}

}  // namespace
}  // namespace prowl::test
