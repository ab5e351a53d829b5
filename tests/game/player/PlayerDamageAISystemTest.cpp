// The player's bite: the damage ray's reach, which attack deals what, the least time between hits,
// the first second after activation, and the companion standing in the way.
#include <glm/geometric.hpp>
#include <string>

#include "engine/fx/ParticleSystem.h"
#include "game/ai/AttackingEnemy.h"
#include "game/player/PlayerDamageAISystem.h"
#include "packages/wildlife/FloatingCombatText.h"
#include "packages/wildlife/WildAgent.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

constexpr int kCompanionLayer = 12;
constexpr float kDeerHalfLength = 0.85f;  // its collider's half depth

class PlayerDamageAISystemTest : public PlayerTest {
 protected:
  // A still deer and, optionally, the companion between it and the player, with its layer passed
  // by the ray or not. The player is placed `gap` metres short of the deer's near side (ready()).
  void loadBite(float gap, bool companion = false, bool companionPassed = false, bool herdAnimal = false) {
    gap_ = gap;
    nlohmann::json doc = nlohmann::json::parse(playerYard(playerControllerFields(), {0, 0, 0}, 0));
    nlohmann::json damage = {
        {"type", "PlayerDamageAISystem"}, {"PlayerObject", "#/Player"}, {"hitEffectPrefab", "prefab:HitEffect"}};
    if (companionPassed) damage["CoPlayerlayer"] = {kCompanionLayer};
    for (auto& o : doc["objects"]) {
      if (o["name"] == "Player") o["components"].push_back(damage);
      if (o["name"] == "Audio") {
        o["components"][0]["AttackSound"] = "attack";
        o["components"][0]["biteHitSound"] = "bite_hit";
        o["components"][0]["biteMissSound"] = "bite_miss";
        o["components"][0]["killSound"] = "kill";
      }
      if (o["name"] == "Canvas")
        o["children"].push_back(nlohmann::json::parse(
            R"({"name":"Numbers","components":[{"type":"RectTransform"},{"type":"FloatingCombatText"}]})"));
    }
    doc["objects"].push_back({{"name", "Deer"},
                              {"layer", "Enemy"},
                              {"position", {0, 0, 6}},
                              {"components", nlohmann::json::parse(R"([
        {"type":"NavMeshAgent"},{"type":"BoxCollider","size":[0.7,1.6,1.7],"center":[0,0.8,0]},
        {"type":"WildAgent","hitPoint":"#/Deer/HitPoint","health":100,"maxHealth":100,"detectionRadius":0,
         "hearingRadius":0,"wanderRadius":0,"wanderPause":1000}])")},
                              {"children", {{{"name", "HitPoint"}, {"position", {0, 2.3, 0}}}}}});
    if (herdAnimal)  // the same deer, but one of the herds with their own health
      doc["objects"].back()["components"][2] = {{"type", "AttackingEnemy"}, {"maxhealth", 30}, {"damage", 10}};
    if (companion)
      doc["objects"].push_back(nlohmann::json::parse(R"({"name":"Companion","layer":12,"position":[0,0,3.5],
          "components":[{"type":"BoxCollider","size":[1.5,1.2,0.6],"center":[0,0.6,0]}]})"));
    loadScene(engine, doc.dump());
    player = engine.world().find("/Player")->getComponent<CheetahController>();
    animator = engine.world().find("/Player")->getComponent<Animator>();
    bite = engine.world().find("/Player")->getComponent<PlayerDamageAISystem>();
    deer = engine.world().find("/Deer")->getComponent<WildAgent>();
    herd = engine.world().find("/Deer")->getComponent<AttackingEnemy>();
    engine.frame();
  }

  // After `settle` seconds: the deer has found its footing on the navigation mesh, and the player
  // stands facing it, the ray's length plus `gap_` short of its near side.
  void ready(float settle) {
    engine.run(settle);
    const glm::vec3 d = engine.world().find("/Deer")->transform().position();
    player->transform().setPosition({d.x, 0, d.z - kDeerHalfLength - gap_});
    if (GameObject* companion = engine.world().find("/Companion"))
      companion->transform().setPosition({d.x, 0, d.z - kDeerHalfLength - gap_ / 2});
    engine.frame();
  }

  int herdHealth() { return herd->type().findField("currenthealth")->get(*herd).get<int>(); }
  float timer() { return bite->type().findField("m_Timer")->get(*bite).get<float>(); }
  std::size_t plays(std::size_t since, std::string_view clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : recorder().since(since)) n += p.clip == clip;
    return n;
  }
  std::size_t attackSounds(std::size_t since) { return plays(since, "attack"); }
  ParticleSystem* hitEffect() {
    for (ParticleSystem* p : engine.world().findObjectsOfType<ParticleSystem>())
      if (p->gameObject().name().find("HitEffect") != std::string::npos) return p;
    return nullptr;
  }
  // One press of the attack key, seen by the bite on the frame of the press.
  void press(const char* key) {
    tap(key);
    engine.frame();
  }

  PlayerDamageAISystem* bite = nullptr;
  WildAgent* deer = nullptr;
  AttackingEnemy* herd = nullptr;
  float gap_ = 0;
};

TEST_F(PlayerDamageAISystemTest, TheRayReachesFourMetres) {
  struct Case {
    float gap;
    const char* key;
    int health;
  };
  const Case cases[] = {{3.9f, "F", 95}, {4.1f, "P", 100}, {3.9f, "P", 90}, {4.1f, "F", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " at " + std::to_string(c.gap));
    loadBite(c.gap);
    ready(1.2f);
    const std::size_t mark = recorder().next();
    const float before = timer();
    press(c.key);
    EXPECT_EQ(deer->health, c.health);
    const bool hit = c.health < 100;
    EXPECT_EQ(attackSounds(mark), hit ? 1u : 0u);
    if (hit) {
      EXPECT_FLOAT_EQ(timer(), 0.0f);
      ASSERT_NE(hitEffect(), nullptr);
      EXPECT_TRUE(hitEffect()->isPlaying());
      const glm::vec3 effect = hitEffect()->transform().position();
      EXPECT_NEAR(effect.y, deer->transform().position().y + 0.8f, 1e-4f);
      EXPECT_NEAR(effect.z, deer->transform().position().z, 1e-4f);
      ASSERT_EQ(FloatingCombatText::instance->numbers().size(), 1u);
      const auto& number = FloatingCombatText::instance->numbers().front();
      EXPECT_EQ(number.amount, 100 - c.health);
      EXPECT_NEAR(glm::distance(number.origin, deer->hitPoint->position()), 0.0f, 1e-4f);
      EXPECT_FALSE(number.critical || number.healing || number.playerTakesDamage);
    } else {
      EXPECT_GT(timer(), before) << "a miss leaves the timer running";
      EXPECT_TRUE(FloatingCombatText::instance->numbers().empty());
    }
  }
}

TEST_F(PlayerDamageAISystemTest, APressWithinAttackTimeOfAHitDealsNothing) {
  loadBite(2.0f);
  ready(1.2f);
  press("F");
  EXPECT_EQ(deer->health, 95);
  engine.run(0.5f);
  press("F");
  EXPECT_EQ(deer->health, 95);
  engine.run(0.6f);
  press("F");
  EXPECT_EQ(deer->health, 90) << "1.1 s after the first hit";
}

TEST_F(PlayerDamageAISystemTest, TheFirstSecondAfterActivationDealsNothing) {
  loadBite(2.0f);
  ready(0.4f);
  press("F");
  EXPECT_EQ(deer->health, 100);
  engine.run(0.9f);  // past the first second and the paw's clip, which swallows presses
  press("F");
  EXPECT_EQ(deer->health, 95) << "a press in the first second does not hold the timer back";
}

TEST_F(PlayerDamageAISystemTest, TheCompanionInTheWayStopsTheRayUnlessItsLayerIsPassed) {
  for (const bool passed : {false, true}) {
    SCOPED_TRACE(passed ? "passed" : "not passed");
    loadBite(3.0f, true, passed);
    ready(1.2f);
    press("F");
    EXPECT_EQ(deer->health, passed ? 95 : 100);
  }
}

TEST_F(PlayerDamageAISystemTest, AHerdAnimalTakesTheBiteAsOneOfItsOwnHits) {
  // The plain bite is an ordinary hit, the special one a double; each lands 0.7 s later.
  loadBite(2.0f, false, false, true);
  ASSERT_NE(herd, nullptr);
  ready(1.2f);
  const std::size_t mark = recorder().next();
  press("F");
  EXPECT_EQ(attackSounds(mark), 1u);
  EXPECT_FLOAT_EQ(timer(), 0.0f);
  ASSERT_EQ(FloatingCombatText::instance->numbers().size(), 1u);
  EXPECT_EQ(FloatingCombatText::instance->numbers().front().amount, 10);
  engine.run(0.8f);
  EXPECT_EQ(herdHealth(), 20);
  engine.run(0.6f);
  press("P");
  engine.run(0.8f);
  EXPECT_EQ(herdHealth(), 0);
  EXPECT_TRUE(herd->dead);

  // A dead one is not bitten again.
  engine.run(1.2f);
  const std::size_t after = recorder().next();
  press("F");
  EXPECT_EQ(attackSounds(after), 0u);
}

// Every bite is heard: the hit as it lands, a snap on air when nothing living takes it (out of
// reach, or too soon after the last hit), and the kill on the bite that ends the animal.
TEST_F(PlayerDamageAISystemTest, EachBiteIsHeardLandingMissingOrKilling) {
  struct Case {
    const char* what;
    float gap;
    int health;
    const char* key;
    std::size_t hits, misses, kills;
  };
  const Case cases[] = {{"lands", 3.9f, 100, "F", 1, 0, 0},
                        {"falls short", 4.1f, 100, "F", 0, 1, 0},
                        {"special falls short", 4.1f, 100, "P", 0, 1, 0},
                        {"kills", 3.9f, 5, "F", 1, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadBite(c.gap);
    ready(1.2f);
    deer->health = c.health;
    const std::size_t mark = recorder().next();
    press(c.key);
    EXPECT_EQ(plays(mark, "bite_hit"), c.hits);
    EXPECT_EQ(plays(mark, "attack"), c.hits) << "the landing's attack sound";
    EXPECT_EQ(plays(mark, "bite_miss"), c.misses);
    EXPECT_EQ(plays(mark, "kill"), c.kills);
    EXPECT_EQ(deer->isDead(), c.kills > 0);
    engine.run(1.0f);
    EXPECT_EQ(plays(mark, "bite_hit") + plays(mark, "bite_miss"), 1u) << "one outcome per bite, the swipe aside";
  }

  // A swipe done before the least time between hits is over closes on air too.
  loadBite(2.0f);
  bite->AttackTime = 3;
  ready(3.2f);
  press("F");
  engine.run(1.2f);
  const std::size_t mark = recorder().next();
  press("F");
  EXPECT_EQ(deer->health, 95);
  EXPECT_EQ(plays(mark, "bite_miss"), 1u);
  EXPECT_EQ(plays(mark, "bite_hit"), 0u);
}

TEST_F(PlayerDamageAISystemTest, AHerdAnimalsKillIsHeardWhenItFalls) {
  loadBite(2.0f, false, false, true);
  ready(1.2f);
  const std::size_t mark = recorder().next();
  for (int bite = 0; bite < 3; ++bite) {
    EXPECT_EQ(plays(mark, "kill"), 0u) << "before bite " << bite + 1;
    press("F");
    engine.run(1.1f);
  }
  EXPECT_LE(herdHealth(), 0);
  EXPECT_EQ(plays(mark, "kill"), 1u) << "the third bite of 10 ends its 30";
  engine.run(1.0f);
  EXPECT_EQ(plays(mark, "kill"), 1u);
}

}  // namespace
}  // namespace prowl::test
