// The hunted animal's rules in a stepped meadow: senses, the reaction of each kind, bites and their
// interval, the player's death, tiring flight, death with the game's additions, the named damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/TypeInfo.h"
#include "packages/wildlife/DeathAddition.h"
#include "tests/packages/wildlife/WildTestScene.h"

namespace prowl::test {
namespace {

using nlohmann::json;

// The tests place one animal and one fake player in a meadow through load(), step time with run()
// or runUntil(), and check the agent's state, its health and the bites the player recorded.
// Loading again inside a test starts a new case. The states lead from Wander through Alert to
// Flee, Chase or Attack, and by damage to Dead, with the kind, the health left and tiredness
// choosing the branch. The last group attaches additions and listeners that write to one journal,
// so the order of events at death can be compared as a list.
TEST_F(WildFixture, NoticesThePlayerBySightWithinItsConeAndByHearingWhenTheCatIsLoud) {
  // The agent faces +z with a 140° cone (70° either side), sight 20 m, hearing 8 m above 2.5 m/s.
  struct Case {
    const char* name;
    glm::vec3 player;
    float speed;  // the player's pace across the line to the animal
    bool notices;
  };
  // The two edge rows use the sine and cosine of 68 and 72 degrees times 15 m, so they stay within
  // sight range and only the angle decides. The rows behind the animal lie outside the cone, so
  // hearing decides: 5 m at 6 m/s is noticed, but 1.5 m/s is too slow and 10 m too far.
  const Case cases[] = {
      {"ahead, in sight", {0, 0, 15}, 0, true},
      {"ahead, beyond sight", {0, 0, 22}, 0, false},
      {"inside the cone's edge", {15 * 0.927f, 0, 15 * 0.375f}, 0, true},    // 68° off
      {"outside the cone's edge", {15 * 0.951f, 0, 15 * 0.309f}, 0, false},  // 72° off
      {"behind, still", {0, 0, -5}, 0, false},
      {"behind, stalking slowly", {0, 0, -5}, 1.5f, false},
      {"behind, running close", {0, 0, -5}, 6, true},
      {"behind, running beyond hearing", {0, 0, -10}, 6, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load(animal("Deer", {0, 0, 0}, 0, {{"kind", "Prey"}}), c.player);
    run(0.25f, {c.speed, 0, 0});
    EXPECT_EQ(agent->state() != WildState::Wander, c.notices) << int(agent->state());
  }
}

TEST_F(WildFixture, SceneryAndHillsHideThePlayerFromSightButNotFromHearing) {
  struct Case {
    const char* name;
    const char* wallLayer;  // a wall halfway between, or none
    float speed;
    bool notices;
  };
  // 7 m lies within both sight and hearing range, so the wall alone can hide the player from view,
  // and in the last row the 6 m/s pace is heard through it.
  const Case cases[] = {
      {"open ground", nullptr, 0, true},
      {"behind a rock", "Props", 0, false},
      {"behind a hill", "Ground", 0, false},
      {"behind something that does not block the view", "Default", 0, true},
      {"behind a rock but loud and close", "Props", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json extras = json::array();
    if (c.wallLayer)
      extras.push_back(
          {{"name", "Wall"},
           {"layer", c.wallLayer},
           {"position", {0, 0, 3.5f}},
           {"components", json::array({{{"type", "BoxCollider"}, {"size", {6, 4, 0.5f}}, {"center", {0, 2, 0}}}})}});
    load(animal("Deer", {0, 0, 0}, 0, {{"kind", "Prey"}}), {0, 0, 7}, extras);
    run(0.25f, {c.speed, 0, 0});
    EXPECT_EQ(agent->state() != WildState::Wander, c.notices) << int(agent->state());
  }
}

TEST_F(WildFixture, WhileTimeIsStoppedNothingIsNoticed) {
  load(animal("Deer", {0, 0, 0}, 0, {{"kind", "Prey"}}), {0, 0, 10});
  engine.time().timeScale = 0;
  run(1);
  EXPECT_EQ(agent->state(), WildState::Wander);
  EXPECT_FALSE(agent->healthBarVisible());
  engine.time().timeScale = 1;
  // A tenth of a second is enough to notice the player, so the calm second before it came from the
  // stopped clock and not from distance or angle.
  run(0.1f);
  EXPECT_EQ(agent->state(), WildState::Alert);
}

TEST_F(WildFixture, EachKindAnswersANoticedPlayerInItsOwnWay) {
  struct Case {
    const char* kind;
    bool hurtClose;  // struck from 2.5 m instead of merely seen from 12 m
    int health;      // of 100; fighters flee at 20 or less
    WildState after;
  };
  // Fleeing starts at or below 0.2 of 100 health. The blow of 5 is counted first: 25 becomes 20,
  // so a hurt Defender or Charger runs, while 100 becomes 95 and a Defender fights.
  const Case cases[] = {
      {"Prey", false, 100, WildState::Flee},     {"Prey", true, 100, WildState::Flee},
      {"Defender", false, 100, WildState::Flee}, {"Defender", true, 100, WildState::Chase},
      {"Defender", true, 25, WildState::Flee},   {"Charger", false, 100, WildState::Chase},
      {"Charger", false, 20, WildState::Flee},   {"Charger", true, 25, WildState::Flee},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.hurtClose ? " hurt close" : " seen") + " at " + std::to_string(c.health));
    load(animal("Beast", {0, 0, 0}, 0, {{"kind", c.kind}, {"health", c.health}, {"fleeHealthFraction", 0.2}}),
         {0, 0, c.hurtClose ? 2.5f : 12});
    run(0.1f);
    ASSERT_EQ(agent->state(), WildState::Alert);
    if (c.hurtClose) {
      agent->damage(5, -1, &player->transform(), 400, false);
      EXPECT_EQ(agent->state() == WildState::Chase || agent->state() == WildState::Attack, c.after == WildState::Chase);
      if (c.after != WildState::Chase) {
        EXPECT_EQ(agent->state(), c.after);
      }
    } else {
      run(0.7f);  // past the alert's stare
      EXPECT_EQ(agent->state(), c.after);
    }
  }
}

TEST_F(WildFixture, AChargerRunsInAndBitesOncePerIntervalThroughThePlayersHealth) {
  load(animal("Buffalo", {0, 0, 0}, 0, {{"kind", "Charger"}, {"attackInterval", 1.5}, {"attackDamage", 12}}),
       {0, 0, 12});
  ASSERT_TRUE(runUntil(5, [&] { return agent->state() == WildState::Attack; }));
  EXPECT_LE(gap(), agent->attackReach + 0.3f);
  ASSERT_TRUE(runUntil(1, [&] { return !player->bites.empty(); }));
  run(5);
  // Bites fall at 0, 1.5, 3 and 4.5 s after the first; the next would come at 6 s, outside the
  // window. Each may slip by up to two frames, which the upper bound below allows.
  ASSERT_EQ(player->bites.size(), 4u);  // the first, then one at each 1.5 s over the next 5 s
  for (std::size_t i = 0; i < player->bites.size(); ++i) {
    EXPECT_EQ(player->bites[i].second, 12);
    if (i > 0) {
      const float between = player->bites[i].first - player->bites[i - 1].first;
      EXPECT_GE(between, 1.5f - 1e-3f);
      EXPECT_LE(between, 1.5f + 2.0f / 60);
    }
  }
  EXPECT_EQ(agent->bitesLanded(), 4);
}

// A player just off the mesh (past the meadow's edge, as out in a lake) is chased to the nearest
// point the animal can reach, and no refused destination is logged on the way.
TEST_F(WildFixture, APlayerOffTheMeshIsChasedToTheNearestReachablePoint) {
  // The animal faces +x toward a player 13.5 m away. The destination itself cannot be reached, so
  // the test asks for two things: progress to the edge and no refusal in the log.
  load(animal("Buffalo", {70.5f, 0, 0}, 90, {{"kind", "Charger"}}), {84, 0, 0});
  ASSERT_TRUE(runUntil(2, [&] { return agent->state() == WildState::Chase; }));
  run(6);
  EXPECT_GT(agentAt().x, 77.0f) << "it came to the edge of the meadow";
  EXPECT_FALSE(engine.log().contains("setDestination refused"));
}

TEST_F(WildFixture, NoBiteLandsWhileThePlayerIsDeadAndTheAnimalCalmsDown) {
  load(animal("Buffalo", {0, 0, 0}, 0, {{"kind", "Charger"}}), {0, 0, 2});
  ASSERT_TRUE(runUntil(3, [&] { return !player->bites.empty(); }));
  const std::size_t before = player->bites.size();
  player->dead = true;
  run(6);
  EXPECT_EQ(player->bites.size(), before);
  EXPECT_EQ(agent->state(), WildState::Wander);
}

TEST_F(WildFixture, AFleeingPreyTiresSoAFasterPursuerClosesInButAnUntiringOneEscapes) {
  // The cat sprints at 6 m/s after a deer that runs 8 m/s: only the deer's tiring lets it catch up.
  for (const bool tires : {true, false}) {
    SCOPED_TRACE(tires ? "tiring" : "untiring");
    // The deer starts 15 m ahead. Once tired it runs 3.5 m/s and the cat closes 2.5 m each second;
    // untired it keeps 8 m/s and gains 2. The large loseDistance keeps the flight from ending
    // because the deer got away.
    load(animal("Deer", {-45, 0, 0}, -90,
                {{"kind", "Prey"},
                 {"runSpeed", 8},
                 {"tiredSpeed", 3.5},
                 {"fleeDuration", tires ? 3 : 1000},
                 {"loseDistance", 200}}),
         {-60, 0, 0});
    bool caught = false;
    for (int frame = 0; frame < 60 * 14 && !caught; ++frame) {
      glm::vec3 chase = agentAt() - playerAt();
      chase.y = 0;
      caught = glm::length(chase) < 2.5f;
      // The chase vector is at least 2.5 m long here, so normalising it cannot divide by zero.
      if (!caught) run(1.0f / 60, glm::normalize(chase) * 6.0f);
    }
    EXPECT_EQ(caught, tires);
    EXPECT_EQ(agent->state(), WildState::Flee);
    if (tires) {
      EXPECT_EQ(agent->stamina(), 0.0f);
    } else {
      EXPECT_GT(gap(), 15.0f);
    }
  }
}

TEST_F(WildFixture, ADefenderThatIsCaughtUpWithWhileTiredTurnsToFight) {
  load(animal("Boar", {-50, 0, 0}, -90,
              {{"kind", "Defender"}, {"runSpeed", 6}, {"tiredSpeed", 3}, {"fleeDuration", 1.5}, {"loseDistance", 200}}),
       {-62, 0, 0});
  bool fought = false;
  for (int frame = 0; frame < 60 * 15 && !fought; ++frame) {
    glm::vec3 chase = agentAt() - playerAt();
    chase.y = 0;
    fought = agent->state() == WildState::Chase || agent->state() == WildState::Attack;
    // Within 1.5 m the pursuer stands still, which also keeps normalize away from a zero-length
    // vector. The direction is worked out again each frame because the boar may turn.
    if (glm::length(chase) > 1.5f)
      run(1.0f / 60, glm::normalize(chase) * 6.5f);
    else
      run(1.0f / 60);
  }
  EXPECT_TRUE(fought);
  EXPECT_TRUE(runUntil(4, [&] { return !player->bites.empty(); }));
}

TEST_F(WildFixture, AWanderingAnimalGrazesAndWalksOnTheMeshNearItsHome) {
  // The player is about 85 m away so that nothing disturbs the animal. Distance from home is
  // sampled once a second; more than 2 m proves it walked, and the extra metre above the radius of
  // 8 is tolerance.
  load(animal("Deer", {10, 0, 10}, 0, {{"wanderPause", 1}, {"wanderRadius", 8}}), {70, 0, 70});
  float farthest = 0;
  for (int i = 0; i < 30; ++i) {
    run(1);
    EXPECT_EQ(agent->state(), WildState::Wander);
    glm::vec3 d = agentAt() - glm::vec3(10, 0, 10);
    d.y = 0;
    farthest = std::max(farthest, glm::length(d));
  }
  EXPECT_GT(farthest, 2.0f);
  EXPECT_LT(farthest, 8.0f + 1.0f);
}

TEST_F(WildFixture, TheLatestRegisteredPlayerIsBittenAndAVanishedBodyIsNoTarget) {
  load(animal("Buffalo", {0, 0, 0}, 0, {{"kind", "Charger"}}), {0, 0, 2});
  GameObject& other = engine.world().createObject("Stand-in");
  other.transform().setPosition({0, 0, 2});
  auto* second = other.addComponent<FakePlayer>();
  ASSERT_TRUE(runUntil(3, [&] { return !second->bites.empty(); }));
  EXPECT_TRUE(player->bites.empty());

  engine.world().destroy(other);  // its health unregisters; the first player is the target again
  ASSERT_TRUE(runUntil(3, [&] { return !player->bites.empty(); }));

  WildlifeSystem& wildlife = *WildlifeSystem::of(engine);
  FakePlayer orphan;  // a health whose body goes away without it unregistering
  GameObject& body = engine.world().createObject("Orphan body");
  // Registered by hand, so its body can be destroyed while the entry remains. player() must then
  // pass over the entry and return the earlier one.
  wildlife.registerPlayer(orphan, body.transform());
  EXPECT_EQ(wildlife.player(), &orphan);
  engine.world().destroy(body);
  engine.frame();
  EXPECT_EQ(wildlife.player(), player);
  // orphan lives on the stack, so its registration has to go before the scope ends and leaves a
  // dangling pointer.
  wildlife.unregisterPlayer(orphan);
}

// A chase with wandering, fleeing and tiring, as a digest of the whole world after it.
std::string chaseDigest() {
  // Deriving from the fixture gives access to its protected members outside a test, and TestBody
  // is overridden because it is pure virtual. Gtest does not run this object, so SetUp is not
  // called and the fixture must be ready after construction.
  struct Run : WildFixture {
    void TestBody() override {}
    std::string digest() {
      load(animal("Boar", {-40, 0, 0}, -90, {{"kind", "Defender"}, {"wanderPause", 1}, {"fleeDuration", 2}}),
           {-55, 0, 5});
      run(4);
      run(6, {5, 0, 0});
      return worldDigest(engine);
    }
  };
  return Run().digest();
}

// The two calls use separate fixtures and each simulates ten seconds, so a random source or an
// ordering that differs between runs can show up as a different digest.
TEST(WildDeterminism, TheSameSeedAndInputsGiveTheSameHuntFrameForFrame) { EXPECT_EQ(chaseDigest(), chaseDigest()); }

TEST_F(WildFixture, TuningThatCannotWorkIsRefusedWithTheFieldNamed) {
  struct Case {
    json fields;
    const char* named;
  };
  const Case cases[] = {
      {{{"maxHealth", 0}}, "maxHealth"},        {{{"attackInterval", 0}}, "attackInterval"},
      {{{"fleeDuration", -1}}, "fleeDuration"}, {{{"detectionAngle", 400}}, "detectionAngle"},
      {{{"kind", "Dragon"}}, "kind"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    try {
      load(animal("Deer", {0, 0, 0}, 0, c.fields), {0, 0, 30});
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// ---- death

class RecordingAddition : public Behaviour, public DeathAddition {
 public:
  // Registers the type name and the mark field so that scene JSON can create the component.
  // journal is left out, so it has to be set after loading and before a death, where it is
  // dereferenced unchecked.
  static void describe(TypeBuilder<RecordingAddition>& t) {
    t.name("RecordingAddition");
    t.field("mark", &RecordingAddition::mark);
  }
  std::string mark;
  std::vector<std::string>* journal = nullptr;
  void onAgentDeath(WildAgent& agent) override { journal->push_back(mark + (agent.isDead() ? " (dead)" : " (alive)")); }
};

class WildDeath : public WildFixture {
 protected:
  WildDeath() {
    engine.types().add<RecordingAddition>();
    json deer = animal("Deer", {0, 0, 0}, 0, {{"health", 100}, {"maxHealth", 100}});
    deer["components"].push_back({{"type", "BoxCollider"}, {"size", {1, 1, 2}}});
    deer["components"].push_back({{"type", "RecordingAddition"}, {"mark", "hide the map icon"}});
    deer["components"].push_back({{"type", "RecordingAddition"}, {"mark", "skipped"}, {"enabled", false}});
    deer["components"].push_back({{"type", "RecordingAddition"}, {"mark", "count the kill"}});
    load(deer, {0, 0, -30});
    for (auto* a : agent->gameObject().getComponents<RecordingAddition>()) a->journal = &journal;
    agent->deathEvent.addListener([this] { journal.push_back("death event"); });
    agent->healthBarShown.addListener([this] { journal.push_back("bar shown"); });
    agent->healthBarHidden.addListener([this] { journal.push_back("bar hidden"); });
    run(0.1f);
  }
  std::vector<std::string> journal;
};

TEST_F(WildDeath, DamageToDeathRunsTheEventAndTheEnabledAdditionsOnceInOrder) {
  // Three hits of 30 leave 10. The fourth exceeds that and health stops at 0, not -20; the fifth
  // meets a dead agent and adds nothing to the journal.
  for (int i = 0; i < 3; ++i) agent->damage(30, -1, &player->transform(), 400, false);
  EXPECT_EQ(agent->health, 10);
  EXPECT_FALSE(agent->isDead());
  agent->damage(30, -1, &player->transform(), 400, false);
  agent->damage(30, -1, &player->transform(), 400, true);  // a corpse takes no more
  EXPECT_EQ(agent->health, 0);
  EXPECT_TRUE(agent->isDead());
  EXPECT_EQ(agent->state(), WildState::Dead);
  // The additions run after the event and the hidden bar, in component order, with the agent
  // already dead. The disabled one between them is missing from the list.
  const std::vector<std::string> expected = {"bar shown", "death event", "bar hidden", "hide the map icon (dead)",
                                             "count the kill (dead)"};
  EXPECT_EQ(journal, expected);
  // The body stops walking and no longer catches the player's attacks.
  EXPECT_FALSE(agent->getComponent<NavMeshAgent>()->enabled());
  EXPECT_FALSE(agent->getComponent<BoxCollider>()->enabled());
}

TEST_F(WildDeath, TheThrownBodySlidesAwayFromItsAttackerAndStays) {
  const glm::vec3 before = agentAt();
  agent->damage(100, -1, &player->transform(), 400, false);  // the player is behind, at -z
  run(2);
  const glm::vec3 after = agentAt();
  EXPECT_GT(after.z - before.z, 0.3f);
  // Two seconds are enough for the slide to end, so one more must leave the position exactly
  // equal.
  run(1);
  EXPECT_EQ(agentAt(), after);
}

TEST_F(WildDeath, TakeDamageByNameIsAPlainHitAndAnOverkillIsOneDeath) {
  const TypeInfo& type = agent->type();
  type.call(*agent, "TakeDamage", {json(40)});
  EXPECT_EQ(agent->health, 60);
  EXPECT_EQ(agent->state(), WildState::Flee);    // hurt, it runs at once
  type.call(*agent, "TakeDamage", {json(-20)});  // a negative hit heals nothing
  EXPECT_EQ(agent->health, 60);
  type.call(*agent, "TakeDamage", {json(500)});
  EXPECT_EQ(agent->health, 0);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "death event"), 1);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "count the kill (dead)"), 1);
  // On a dead agent the call returns null and runs no further additions.
  EXPECT_EQ(type.call(*agent, "TakeDamage", {json(1)}), nullptr);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "count the kill (dead)"), 1);
}

}  // namespace
}  // namespace prowl::test
