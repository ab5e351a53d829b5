// The player's health component: hits and their feedback, the lagging bar colour, the heal after a
// feeding, the lethal hit and the death sequence that ends in the level's failure.
#include "tests/game/play/HealthFixture.h"

namespace prowl::test {
namespace {

// Plays hits and feedings against a player loaded by the health fixture and checks health,
// display, sounds and animation at chosen moments. Each test calls load first, since the health
// pointer is null until then, and most then advance the engine to just before or after a timed
// step. The event counter belongs to the test, not the player, so it is not reset when load runs
// again.
class PlayerHealthTest : public HealthTest {
 protected:
  void load() {
    loadHealth(nlohmann::json::array({playerHealthFields()}));
    health = object("/Player").getComponent<PlayerHealth>();
    health->DamageEvent.addListener([this] { ++damageEvents; });
  }
  // True if the animator is in any one of the named states, for moves that have two variants such
  // as Hit and Hit1.
  bool inState(std::initializer_list<const char*> names) {
    for (const char* n : names)
      if (animator->isName(n)) return true;
    return false;
  }

  PlayerHealth* health = nullptr;
  int damageEvents = 0;
};

TEST_F(PlayerHealthTest, HitFor30ShowsTheHitAndTheBarColourLagsOneChange) {
  load();
  EXPECT_EQ(healthText(), "100");
  EXPECT_EQ(healthSlider().maxValue(), 100);
  const std::size_t mark = recorder().next();
  const float t0 = engine.time().time;
  // Takes a time since t0, not a duration, and runs only what is left: after runTo(0.2f),
  // runTo(0.52f) runs about 0.32 s. Frame rounding therefore does not add up from one checkpoint
  // to the next.
  auto runTo = [&](float t) { engine.run(t0 + t - engine.time().time); };

  health->DamagePlayer(30);
  EXPECT_EQ(health->CurrentHealth, 70);
  EXPECT_EQ(healthText(), "70");
  EXPECT_EQ(damageEvents, 1);
  EXPECT_FALSE(PlayerHealth::playerDead);
  EXPECT_TRUE(object("/Hud/Overlay").activeSelf());
  EXPECT_EQ(fillColour(), kFullColour) << "the colour shows the health before this change";
  runTo(0.2f);
  EXPECT_TRUE(inState({"Hit", "Hit1"})) << animator->currentStateName();
  EXPECT_EQ(plays(mark, "hit"), 1u);

  runTo(0.52f);
  EXPECT_NEAR(healthSlider().value(), 70, 1e-3f);
  // Half way through the fade-in: the overlay has left zero but not yet reached its peak of 0.4,
  // which the next checkpoint finds.
  EXPECT_GT(overlayAlpha(), 0.1f);
  EXPECT_LT(overlayAlpha(), 0.4f);
  runTo(1.05f);
  EXPECT_NEAR(overlayAlpha(), 0.4f, 1e-3f);
  runTo(1.45f);  // fading out since 1.1 s
  EXPECT_LT(overlayAlpha(), 0.4f);
  EXPECT_GT(overlayAlpha(), 0.0f);
  runTo(1.85f);
  EXPECT_NEAR(overlayAlpha(), 0.0f, 1e-3f);
  EXPECT_TRUE(object("/Hud/Overlay").activeSelf()) << "the overlay object stays active";

  health->DamagePlayer(10);
  // The second hit takes health from 70 to 60, yet the bar gets the colour for 70: green 70/100 =
  // 0.7 and red the remaining 0.3.
  const Color at70{0.3f, 0.7f, 0, 1};
  EXPECT_NEAR(fillColour().r, at70.r, 1e-4f);
  EXPECT_NEAR(fillColour().g, at70.g, 1e-4f);
}

TEST_F(PlayerHealthTest, AFeedingHealsByTwentyUpToTheMaximumOnlyWhenHurt) {
  struct Case {
    int before;
    int after;
    bool healed;
    float panelBack;  // seconds after the feeding
  };
  // From 95 a full 20 would give 115, so the heal stops at 100 and the message says +5; from 50 it
  // is the whole +20. At 100 nothing is healed and the play display returns after 2 s instead of
  // 4.5 s.
  const Case cases[] = {{95, 100, true, 4.5f}, {100, 100, false, 2.0f}, {50, 70, true, 4.5f}};
  for (const Case& c : cases) {
    load();
    // For the case at full health this is a hit of 0, which still shows the overlay, so that case
    // needs the wait below as well.
    health->DamagePlayer(100 - c.before);
    engine.run(2.0f);  // the hit's feedback is over
    const std::size_t mark = recorder().next();
    const float t0 = engine.time().time;
    auto runTo = [&](float t) { engine.run(t0 + t - engine.time().time); };
    health->PlayerHealingSys();
    // The heal lands about 2 s after the feeding; the checks at 1.95 s and 2.05 s sit on either
    // side of it.
    runTo(1.95f);
    EXPECT_EQ(health->CurrentHealth, c.before) << c.before;
    EXPECT_FALSE(object("/Hud/Play").activeSelf()) << c.before;
    runTo(2.05f);
    EXPECT_EQ(health->CurrentHealth, c.after) << c.before;
    EXPECT_EQ(object("/Hud/Healed").activeSelf(), c.healed) << c.before;
    EXPECT_EQ(plays(mark, "healing"), c.healed ? 1u : 0u) << c.before;
    if (c.healed) {
      EXPECT_EQ(object("/Hud/Healed").getComponent<Text>()->text, "Health +" + std::to_string(c.after - c.before))
          << "the message names what was healed";
      EXPECT_EQ(healthText(), std::to_string(c.before)) << "the number changes half a second later";
      runTo(2.55f);
      EXPECT_EQ(healthText(), std::to_string(c.after));
      runTo(4.45f);
      EXPECT_FALSE(object("/Hud/Play").activeSelf()) << c.before;
    }
    runTo(c.panelBack + 0.05f);
    EXPECT_TRUE(object("/Hud/Play").activeSelf()) << c.before;
    EXPECT_FALSE(object("/Hud/Healed").activeSelf()) << c.before;
    EXPECT_EQ(object("/Hud/Map").getComponent<CanvasGroup>()->alpha, 1) << c.before;
  }
}

TEST_F(PlayerHealthTest, ExactlyLethalHitKillsAndTheDeathAnimationFailsTheLevel) {
  load();
  const std::size_t mark = recorder().next();
  health->DamagePlayer(100);
  EXPECT_EQ(health->CurrentHealth, 0);
  EXPECT_EQ(healthText(), "0");
  EXPECT_TRUE(PlayerHealth::playerDead);
  EXPECT_EQ(damageEvents, 0) << "a lethal hit is no hit";
  EXPECT_FALSE(object("/PlayerFollowCamera").activeSelf());
  EXPECT_TRUE(object("/DeathCam").activeSelf());
  EXPECT_EQ(plays(mark, "panther_death"), 1u);

  // The death sound plays twice, once with the hit and again between 1.45 s and 1.75 s, when the
  // death animation is seen. The level is not failed at that point; that waits for the clip's end.
  engine.run(1.45f);
  EXPECT_EQ(plays(mark, "panther_death"), 1u);
  engine.run(0.3f);
  EXPECT_TRUE(inState({"Death", "Death1"})) << animator->currentStateName();
  EXPECT_EQ(plays(mark, "panther_death"), 2u);
  EXPECT_FALSE(gm->isLevelFailed);
  engine.run(1.9f);  // the clip's last event
  EXPECT_TRUE(gm->isLevelFailed);
  engine.run(1.0f);
  EXPECT_TRUE(object("/Hud/FailBanner").activeSelf());
}

TEST_F(PlayerHealthTest, TwoLethalHitsStartTwoDeathSequencesAndFailTheLevelOnce) {
  load();
  health->DamagePlayer(100);
  // Hitting a player already at 0 leaves the health at 0 rather than -100, but does start a second
  // sequence beside the first.
  health->DamagePlayer(100);
  EXPECT_EQ(health->CurrentHealth, 0);
  EXPECT_EQ(health->runningSequences(), 2u);
  engine.run(4.0f);
  EXPECT_TRUE(gm->isLevelFailed);
  engine.run(3.6f);
  EXPECT_TRUE(object("/Hud/FailPanel").activeSelf());
}

TEST_F(PlayerHealthTest, ADeadPlayerIsNotHealedByAFeedingThatEndsLater) {
  load();
  health->DamagePlayer(40);
  // The feeding starts at 60 health, and the next hit of 60 kills before its heal is due. Five
  // seconds run past both the heal at 2 s and the display's return at 4.5 s, so neither may happen
  // to a dead player.
  health->PlayerHealingSys();
  health->DamagePlayer(60);
  engine.run(5.0f);
  EXPECT_EQ(health->CurrentHealth, 0);
  EXPECT_FALSE(object("/Hud/Play").activeSelf()) << "the play display stays hidden behind the failure";
}

TEST_F(PlayerHealthTest, TheNextPlayersStartRevivesTheClassWideFlag) {
  load();
  health->DamagePlayer(100);
  EXPECT_TRUE(PlayerHealth::playerDead);
  // The flag is static and outlives the first player, so a fresh load must clear it or the new
  // player would begin dead.
  load();
  EXPECT_FALSE(PlayerHealth::playerDead);
  EXPECT_EQ(health->CurrentHealth, 100);
}

TEST_F(PlayerHealthTest, ZeroDamageStillCountsAsAHit) {
  load();
  // Unlike a lethal hit, which raises no damage event, a hit of 0 raises one and shows the
  // overlay.
  health->DamagePlayer(0);
  EXPECT_EQ(health->CurrentHealth, 100);
  EXPECT_EQ(damageEvents, 1);
  EXPECT_TRUE(object("/Hud/Overlay").activeSelf());
}

}  // namespace
}  // namespace prowl::test
