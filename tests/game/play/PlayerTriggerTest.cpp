// The simpler player health: the fourth of four 25-point hits kills, later hits start no second
// death, and its heal fills the bar and brings the play display back.
#include "tests/game/play/HealthFixture.h"

namespace prowl::test {
namespace {

// Exercises a health component that takes the same configured damage on each hit and exposes its
// state in plain fields. The tests compare three things that can drift apart: the stored value,
// the slider and the number of running sequences. As in the other health tests, load has to come
// first, because it builds the scene and sets the pointer.
class PlayerTriggerTest : public HealthTest {
 protected:
  void load() {
    loadHealth(nlohmann::json::parse(R"([{"type":"PlayerTrigger","maxhealth":100,"damage":25,
        "playerHealth":"#/Hud/HealthBar:HealthBarScript"}])"));
    health = object("/Player").getComponent<PlayerTrigger>();
  }
  PlayerTrigger* health = nullptr;
};

TEST_F(PlayerTriggerTest, TheFourthHitKillsAndAFifthStartsNoSecondDeath) {
  load();
  EXPECT_EQ(PlayerTrigger::instance.get(), health);
  EXPECT_EQ(health->currenthealth, 100);
  for (int hit = 1; hit <= 3; ++hit) {
    health->DamagePlayer();
    EXPECT_EQ(health->currenthealth, 100 - 25 * hit);
    EXPECT_FALSE(health->Playerdead) << hit;
    engine.run(0.6f);
  }
  EXPECT_EQ(health->runningSequences(), 0u);
  health->DamagePlayer();
  EXPECT_EQ(health->currenthealth, 0);
  EXPECT_TRUE(health->Playerdead);
  EXPECT_EQ(health->runningSequences(), 1u);

  // The value has no floor here: 0 - 25 gives -25. The sequence count staying at 1 shows that the
  // death is not started again.
  health->DamagePlayer();
  EXPECT_EQ(health->currenthealth, -25);
  EXPECT_EQ(health->runningSequences(), 1u);
  engine.run(0.3f);
  // The hit animation still shows 0.3 s after the last hit; the death state is only expected 2 s
  // later.
  EXPECT_TRUE(animator->isName("Hit") || animator->isName("Hit1")) << animator->currentStateName();

  engine.run(2.0f);
  EXPECT_TRUE(animator->isName("Death") || animator->isName("Death1")) << animator->currentStateName();
  EXPECT_FALSE(PlayerHealth::playerDead) << "the simpler health does not touch the other one";
}

TEST_F(PlayerTriggerTest, ItsHealFillsTheBarButLeavesTheValue) {
  load();
  health->DamagePlayer();
  engine.run(1.0f);
  EXPECT_NEAR(healthSlider().value(), 75, 1e-3f);
  health->ShowgamePlayPanel();
  engine.run(2.2f);
  // Only the slider moves, from 75 to 100; the stored value remains 75, so the next hit would
  // count down from there.
  EXPECT_NEAR(healthSlider().value(), 100, 1e-3f);
  EXPECT_EQ(health->currenthealth, 75);
  // The display is still hidden at 2.2 s and back by 2.6 s, after the bar has filled.
  EXPECT_FALSE(object("/Hud/Play").activeSelf());
  engine.run(0.4f);
  EXPECT_TRUE(object("/Hud/Play").activeSelf());
}

}  // namespace
}  // namespace prowl::test
