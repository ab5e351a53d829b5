// The companion's fight: the hand-over from its mover to its agent, the attack every 2 s and the
// blow its clip lands, a death that sends it back to the player, feeding beside the player's meal,
// two animals in reach of which one dies, an "Enemy" that is not one of the game's own animals,
// and contacts that leave.
#include <vector>

#include "game/ai/PlayerTriggerAI.h"
#include "tests/game/ai/CompanionFixture.h"

namespace prowl::test {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class CoplayerAttackTest : public CompanionTest {
 protected:
  // Frames (one physics step each) at which the log shows each line, from `mark` on.
  std::vector<long> framesOf(std::size_t mark, const char* text) {
    std::vector<long> out;
    for (const LogLine& l : engine.log().since(mark))
      if (l.text == text) out.push_back(l.frame);
    return out;
  }
  bool canAttack() { return stateOf(*attack, "canAttack").get<bool>(); }
  std::string enemy() {
    return stateOf(*attack, "enemy").is_null() ? "" : stateOf(*attack, "enemy").get<std::string>();
  }
  // The leader far away, so the companion's own controller never drifts.
  void loadWith(const nlohmann::json& animals) { load({0, 0, 0}, {0, 0, -20}, {0, 0, 0}, animals); }
};

TEST_F(CoplayerAttackTest, InPositionFromTheFirstStepItAttacksAfterTwoSecondsThenEveryTwoSecondsAndAStep) {
  loadWith(nlohmann::json::array({standingAnimal("Boar", {2.5f, 0, 0}, 1000)}));
  const std::size_t mark = engine.log().next();
  for (int i = 0; i < 330; ++i) engine.frame(kStep);
  ASSERT_TRUE(engaged());
  EXPECT_FLOAT_EQ(agent->speed, 0);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 3);
  const std::vector<long> inPosition = framesOf(mark, "coplayer is in position");
  const std::vector<long> attacks = framesOf(mark, "coplayer is attackings");
  ASSERT_GE(inPosition.size(), 300u);
  ASSERT_EQ(attacks.size(), 3u);
  // The countdown of 2 s runs down on in-position steps of 0.02 s.
  const long first = inPosition.front();
  EXPECT_NEAR(attacks[0] - first, 100, 1);
  // Then 2 s and a step apart (rounding of the 0.02 s steps may add one more).
  EXPECT_NEAR(attacks[1] - attacks[0], 101, 1);
  EXPECT_NEAR(attacks[2] - attacks[1], 101, 1);
}

TEST_F(CoplayerAttackTest, EachSwipeOfTheAttackClipCostsTheAnimalItsDamage) {
  loadWith(nlohmann::json::array({standingAnimal("Boar", {2.5f, 0, 0}, 35)}));
  NavmeshMovement* boar = animal("Boar");
  const std::size_t mark = engine.log().next();
  auto runUntilAttacks = [&](std::size_t n) {
    for (int i = 0; i < 1000 && framesOf(mark, "coplayer is attackings").size() < n; ++i) engine.frame(kStep);
    engine.run(1.0f);  // the swipe reaches the animal and its flinch passes
  };
  // Three swipes of 10 leave 5 of 35; the fourth kills.
  runUntilAttacks(3);
  EXPECT_FALSE(boar->dead);
  EXPECT_EQ(stateOf(*boar, "currenthealth").get<int>(), 5);
  runUntilAttacks(4);
  EXPECT_TRUE(boar->dead);
}

// On a slope the mesh may float higher than the ground check reaches; the agent still holds it up.
TEST_F(CoplayerAttackTest, CarriedByItsAgentItStandsAndSwipesWhereTheGroundCheckFindsNothing) {
  loadWith(nlohmann::json::array({standingAnimal("Boar", {2.5f, 0, 0}, 35)}));
  companion->GroundedOffset = -3;  // the check's sphere 3 m up, far from any ground
  const std::size_t mark = engine.log().next();
  for (int i = 0; i < 1000 && framesOf(mark, "coplayer is attackings").empty(); ++i) engine.frame(kStep);
  ASSERT_TRUE(engaged());
  EXPECT_TRUE(companion->Grounded);
  engine.run(1.0f);
  EXPECT_EQ(stateOf(*animal("Boar"), "currenthealth").get<int>(), 25) << "the swipe landed";
  EXPECT_GT(stateOf(*companion, "_verticalVelocity").get<float>(), -3.0f) << "no fall builds up";
}

// A body stays in the volume for as long as it lies there; it must not hold the companion.
TEST_F(CoplayerAttackTest, AnAnimalDyingInReachSendsTheCompanionBackToFollowingWithoutAnAttackOnTheBody) {
  loadWith(nlohmann::json::array({standingAnimal("Deer", {2.5f, 0, 0}, 10)}));
  for (int i = 0; i < 20; ++i) engine.frame(kStep);
  ASSERT_TRUE(engaged());
  const std::size_t mark = engine.log().next();
  animal("Deer")->SimpleDamage(1);
  engine.run(4.0f);
  ASSERT_TRUE(animal("Deer")->dead);
  EXPECT_TRUE(following());
  EXPECT_FALSE(canAttack());
  EXPECT_EQ(enemy(), "");
  EXPECT_TRUE(framesOf(mark, "coplayer is attackings").empty()) << "no attack on a body";
  EXPECT_NE(animator->currentStateName(), "Eating") << "the player has not eaten";
  // It follows again: the leader's input moves it.
  const glm::vec3 where = position();
  leader->transform().setPosition(where + glm::vec3(0, 0, -3));
  axis("Vertical", 1);
  engine.run(1.0f);
  EXPECT_GT(glm::distance(position(), where), 1.0f);
}

TEST_F(CoplayerAttackTest, BesideABodyItJoinsThePlayersMealWithoutTakingItAsATarget) {
  loadWith(nlohmann::json::array({standingAnimal("Deer", {2.5f, 0, 0}, 10)}));
  for (int i = 0; i < 20; ++i) engine.frame(kStep);
  animal("Deer")->SimpleDamage(1);
  engine.run(3.5f);  // dead, and its body laid out
  ASSERT_TRUE(animal("Deer")->dead);
  tap("K");
  engine.frame(kStep);
  ASSERT_TRUE(leader->canEat);
  engine.run(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Eating");
  EXPECT_TRUE(following());
}

// The player kills one of two animals the companion has in reach: the next swipe is the living one's.
TEST_F(CoplayerAttackTest, WithABodyAndALiveAnimalInReachTheSwipeLandsOnTheLiveOne) {
  loadWith(
      nlohmann::json::array({standingAnimal("Boar", {-2.5f, 0, 0}, 100), standingAnimal("Deer", {2.5f, 0, 0}, 10)}));
  for (int i = 0; i < 20; ++i) engine.frame(kStep);
  ASSERT_EQ(enemy(), "/Deer") << "the fixture wants the later animal reported last";
  animal("Deer")->SimpleDamage(1);
  engine.run(3.5f);
  ASSERT_TRUE(animal("Deer")->dead);
  EXPECT_TRUE(engaged());
  EXPECT_EQ(enemy(), "/Boar");
  const int before = stateOf(*animal("Boar"), "currenthealth").get<int>();
  attack->CoPlayerDamage();
  engine.run(1.0f);
  EXPECT_LT(stateOf(*animal("Boar"), "currenthealth").get<int>(), before);
  EXPECT_EQ(stateOf(*animal("Deer"), "currenthealth").get<int>(), 0) << "the body is not hit again";
}

TEST_F(CoplayerAttackTest, AnEnemyWithoutTheGamesOwnMovementIsLeftAlone) {
  loadWith(nlohmann::json::array({standingAnimal("Statue", {2, 0, 0}, 10, false)}));
  const std::size_t mark = engine.log().next();
  engine.run(2.0f);
  EXPECT_TRUE(following());
  EXPECT_FALSE(canAttack());
  EXPECT_EQ(enemy(), "");
  EXPECT_TRUE(framesOf(mark, "coplayer is in position").empty());
}

TEST_F(CoplayerAttackTest, WhenOneOfTwoAnimalsLeavesItFightsTheOtherAndWhenBothLeaveItFollows) {
  loadWith(
      nlohmann::json::array({standingAnimal("Boar", {2.5f, 0, 0}, 100), standingAnimal("Deer", {-2.5f, 0, 0}, 100)}));
  for (int i = 0; i < 20; ++i) engine.frame(kStep);
  ASSERT_TRUE(engaged());
  engine.world().find("/Boar")->setActive(false);
  engine.frame(kStep);
  EXPECT_TRUE(engaged());
  EXPECT_TRUE(canAttack());
  EXPECT_EQ(enemy(), "/Deer");
  EXPECT_NEAR(glm::distance(agent->destination(), glm::vec3(-2.5f, 0, 0)), 0, 0.5f);
  engine.world().find("/Deer")->setActive(false);
  engine.frame(kStep);
  EXPECT_TRUE(following());
  EXPECT_FALSE(canAttack());
}

TEST_F(CoplayerAttackTest, TheBlowWithoutAnAnimalOrAfterItsDeathDoesNothing) {
  loadWith(nlohmann::json::array({standingAnimal("Deer", {2.5f, 0, 0}, 10)}));
  attack->CoPlayerDamage();  // before any contact
  for (int i = 0; i < 20; ++i) engine.frame(kStep);
  animal("Deer")->SimpleDamage(1);
  engine.run(1.0f);
  ASSERT_TRUE(animal("Deer")->dead);
  attack->CoPlayerDamage();  // a swipe already under way when the animal died
  engine.run(1.0f);
  EXPECT_EQ(stateOf(*animal("Deer"), "currenthealth").get<int>(), 0) << "the body took no blow";
  EXPECT_EQ(engine.log().count("Animation time"), 1u) << "no second death";
}

TEST_F(CoplayerAttackTest, TheCompanionStartsAtFullHealthAndDiesOnceAfterItsDeathClip) {
  loadWith(nlohmann::json::array());
  auto* health = engine.world().find("/Companion")->getComponent<PlayerTriggerAI>();
  ASSERT_NE(health, nullptr);
  EXPECT_EQ(health->currenthealth, 100);
  EXPECT_EQ(PlayerTriggerAI::instance.get(), health);
  health->Die();
  health->Die();
  engine.run(2.1f);
  engine.run(0.2f);
  const std::string state = animator->currentStateName();
  EXPECT_TRUE(state == "Death" || state == "Death1") << state;
  EXPECT_FALSE(engine.log().contains("Player is dead")) << "waits for the clip and a second more";
  engine.run(3.0f);  // the 2 s clip and 1 s
  EXPECT_EQ(engine.log().count("Player is dead"), 1u);
}

}  // namespace
}  // namespace prowl::test
