// Paw steps: none standing, a walking pace, a quicker and heavier running one, none while paused
// or in the air.
#include <string>

#include "game/presentation/AudioScript.h"
#include "game/presentation/FootstepSounds.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

class FootstepSoundsTest : public PlayerTest {
 protected:
  void SetUp() override {
    load();
    settle();
    auto* steps = player->gameObject().addComponent<FootstepSounds>();
    steps->walkSpeed = player->MoveSpeed;
    steps->runSpeed = player->SprintSpeed;
    AudioScript::instance->footstepSound = "footstep";
    AudioScript::instance->runstepSound = "run_step";
  }
  std::size_t plays(std::size_t since, const std::string& clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : recorder().since(since)) n += p.clip == clip;
    return n;
  }
};

TEST_F(FootstepSoundsTest, StepsComeAtAPaceThatQuickensWithTheGait) {
  struct Case {
    const char* gait;
    float forward;
    bool sprint;
    std::size_t walkSteps, runSteps;  // in four seconds, after a second to get up to speed
  };
  // 2 m/s walking: a step every 0.42 s; 5.3 m/s running: every 0.24 s.
  const Case cases[] = {{"standing", 0, false, 0, 0},
                        {"standing with sprint held", 0, true, 0, 0},
                        {"walking", 1, false, 9, 0},
                        {"running", 1, true, 0, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gait);
    axis("Vertical", c.forward);
    hold("LeftShift", c.sprint);
    engine.run(1.0f);
    const std::size_t mark = recorder().next();
    engine.run(4.0f);
    EXPECT_NEAR(static_cast<double>(plays(mark, "footstep")), static_cast<double>(c.walkSteps), 1.0);
    EXPECT_NEAR(static_cast<double>(plays(mark, "run_step")), static_cast<double>(c.runSteps), 1.0);
    axis("Vertical", 0);
    hold("LeftShift", false);
    engine.run(1.0f);
  }
}

TEST_F(FootstepSoundsTest, NoStepsWhilePausedOrInTheAir) {
  axis("Vertical", 1);
  engine.run(1.0f);
  engine.time().timeScale = 0;
  std::size_t mark = recorder().next();
  engine.run(2.0f);
  EXPECT_EQ(plays(mark, "footstep"), 0u) << "paused";
  engine.time().timeScale = 1;

  // Dropped from 30 m while walking on: two seconds of falling forward, no ground under the paws.
  body().setPosition(body().position() + glm::vec3(0, 30, 0));
  engine.frame();
  mark = recorder().next();
  engine.run(1.5f);
  ASSERT_GT(body().position().y, 5.0f) << "still falling";
  EXPECT_EQ(plays(mark, "footstep"), 0u) << "in the air";
}

}  // namespace
}  // namespace prowl::test
