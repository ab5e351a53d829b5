// The companion's controller: the leader's input at the leader's speeds within 5 m, a stop beyond,
// the drift near the leader (which also switches a fighting companion's mover back on), and the
// howl that freezes it.
#include <glm/geometric.hpp>

#include "tests/game/ai/CompanionFixture.h"

namespace prowl::test {
namespace {

constexpr float kDt = 1.0f / 60.0f;

using ThirdPersonControllerAITest = CompanionTest;

TEST_F(ThirdPersonControllerAITest, TargetSpeedFollowsTheLeadersSpeedsOnlyWithinFiveMetres) {
  struct Case {
    const char* what;
    float distance;
    float vertical;
    bool shift;
    float target;
  };
  const Case cases[] = {
      {"walking leader 3 m away", 3, 1, false, 2.5f},   {"sprinting leader 3 m away", 3, 1, true, 7},
      {"leader just inside 5 m", 4.9f, 1, false, 2.5f}, {"sprinting leader 6 m away", 6, 1, true, 0},
      {"leader standing 3 m away", 3, 0, false, 0},     {"leader standing 1 m away", 1, 0, true, 0},
      {"walking leader 1 m away", 1, 1, false, 2.5f},
  };
  for (const Case& c : cases) {
    load({0, 0, 0}, {c.distance, 0, 0});
    engine.run(0.3f);  // on its feet
    axis("Vertical", c.vertical);
    hold("LeftShift", c.shift);
    engine.frame();
    EXPECT_FLOAT_EQ(number("targetSpeed"), c.target) << c.what;
    EXPECT_NEAR(number("distance"), c.distance, 0.1f) << c.what;
    hold("LeftShift", false);
  }
}

TEST_F(ThirdPersonControllerAITest, AFarLeaderStopsTheCompanionAndACloseOneStartsItAgain) {
  load({0, 0, 0}, {0, 0, 4});
  engine.run(0.3f);
  axis("Vertical", 1);
  hold("LeftShift", true);
  engine.run(0.5f);
  ASSERT_GT(position().z, 1.0f) << "follows along the camera's forward";
  leader->transform().setPosition(position() + glm::vec3(6, 0, 0));
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(number("targetSpeed"), 0);
  const glm::vec3 stopped = position();
  engine.run(0.5f);
  EXPECT_NEAR(glm::distance(position(), stopped), 0, 0.01f) << "decelerated to a stop though the input is held";
  leader->transform().setPosition(stopped + glm::vec3(0, 0, 4.5f));
  engine.run(0.5f);
  EXPECT_FLOAT_EQ(number("targetSpeed"), 7);
  EXPECT_GT(position().z, stopped.z + 1.0f);
}

TEST_F(ThirdPersonControllerAITest, NearTheLeaderItDriftsAlongTheOffsetAtThreeTenthsOfAMetrePerSecond) {
  load({0, 0, 0}, {0, 0, 1}, {1, 0, 0});
  engine.run(0.3f);
  for (int i = 0; i < 60; ++i) {
    const float x = position().x;
    engine.frame(kDt);
    EXPECT_NEAR(position().x - x, 0.005f, 1e-4f) << "frame " << i;
  }
  EXPECT_NEAR(position().z, 0, 1e-3f) << "the drift is in world axes, the standing leader gives no movement";
}

TEST_F(ThirdPersonControllerAITest, BeyondTwoMetresThereIsNoDrift) {
  load({0, 0, 0}, {0, 0, 2.5f}, {1, 0, 0});
  engine.run(1.0f);
  EXPECT_NEAR(position().x, 0, 1e-3f);
}

TEST_F(ThirdPersonControllerAITest, TheDriftSwitchesAFightingCompanionsMoverBackOnAfterEveryPhysicsStep) {
  nlohmann::json animals = nlohmann::json::array({standingAnimal("Deer", {2, 0, 0}, 100)});
  load({0, 0, 0}, {0, 0, 8}, {0.5f, 0, 0}, animals);
  engine.run(0.3f);
  ASSERT_TRUE(engaged()) << "fights the deer while the leader is far";
  leader->transform().setPosition(position() + glm::vec3(0, 0, 1));
  for (int i = 0; i < 10; ++i) {
    engine.frame(kDt);
    // Updates run after the frame's physics steps: the drift has just switched the mover on again.
    EXPECT_TRUE(controller->enabled()) << "frame " << i;
    EXPECT_TRUE(agent->enabled()) << "frame " << i;
  }
  // The next physics step's contact report takes the mover away again.
  leader->transform().setPosition(position() + glm::vec3(0, 0, 8));
  engine.run(0.2f);
  EXPECT_TRUE(engaged());
}

TEST_F(ThirdPersonControllerAITest, HowlingFreezesItEvenAgainstGravity) {
  load({0, 0, 0}, {0, 0, 3});
  lift(1.5f);
  animator->play("Howling");
  axis("Vertical", 1);
  const glm::vec3 before = position();
  engine.run(0.5f);
  ASSERT_EQ(animator->currentStateName(), "Howling");
  EXPECT_EQ(position(), before);
  engine.run(2.5f);  // the howl is over
  EXPECT_LT(position().y, 0.2f);
  EXPECT_GT(position().z, before.z + 0.5f);
}

TEST_F(ThirdPersonControllerAITest, WithoutALeaderItStandsAndFalls) {
  load({0, 0, 0}, {0, 0, 3});
  lift(1.0f);
  companion->mainPlayer = Ref<ThirdPersonController>();
  axis("Vertical", 1);
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(number("targetSpeed"), 0);
  EXPECT_LT(position().y, 0.1f);
  EXPECT_NEAR(position().z, 0, 1e-3f);
}

// The hunt places the companion 2 m above the ground beside the player while its objective holds
// the game time at 0: it stands on the ground as it appears, not in the air behind the panel. Far
// above the ground it is left to fall.
TEST_F(ThirdPersonControllerAITest, AppearingJustAboveTheGroundItStandsOnItAtOnce) {
  load({0, 0, 0}, {0, 0, 3});
  engine.time().timeScale = 0;
  struct Case {
    float placedAt, standsAt;
  };
  for (const Case c : {Case{2.0f, 0.0f}, Case{0.0f, 0.0f}, Case{8.0f, 8.0f}}) {
    GameObject& self = companion->gameObject();
    self.setActive(false);
    self.transform().setPosition({1, c.placedAt, 2});
    self.setActive(true);
    EXPECT_NEAR(position().y, c.standsAt, 1e-3f) << "placed at " << c.placedAt;
    engine.run(0.5f);
    EXPECT_NEAR(position().y, c.standsAt, 1e-3f) << "time stands still";
    EXPECT_NEAR(position().x, 1, 1e-4f);
    EXPECT_NEAR(position().z, 2, 1e-4f);
  }
}

}  // namespace
}  // namespace prowl::test
