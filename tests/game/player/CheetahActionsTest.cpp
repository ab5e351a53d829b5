// The player animal's stamina, actions and sound hooks: the sprint gate, the per-frame drain, the
// stamina number, the attacks and their variants, the special attack's recharge, and the sounds.
#include <string>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Random.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

// Steps the player controller frame by frame with injected keys and checks its flags, stamina bar,
// animator states and recorded sounds. Tests load the scene, usually settle the animal on the
// ground, then set the bar or press a key just before the frame under test. Many expectations are
// exact per-frame amounts: a sprinting frame costs 0.06 stamina whatever its length, while a
// resting one refills 14 per second of scaled time, which at this frame length is about 0.233.
constexpr float kDt = 1.0f / 60.0f;

class CheetahActionsTest : public PlayerTest {
 protected:
  // Counts the plays of one clip from index on. Take the index from recorder().next() before the
  // action, so that earlier sounds stay out of the count.
  std::size_t playsSince(std::size_t index, const std::string& clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : recorder().since(index)) n += p.clip == clip;
    return n;
  }
};

TEST_F(CheetahActionsTest, SprintNeedsMoreThanFiveStamina) {
  struct Case {
    float stamina;
    bool sprints;
    float after;
  };
  // The gate is strict: at exactly 5 the animal walks and the bar refills to about 5.233. At 5.01
  // it sprints and pays the full 0.06, ending at 4.95, so a sprinting frame may take the bar below
  // the gate.
  const Case cases[] = {{5.0f, false, 5.0f + 14 * kDt},
                        {5.01f, true, 5.01f - 0.06f},
                        {4.0f, false, 4.0f + 14 * kDt},
                        {100, true, 99.94f}};
  for (const Case& c : cases) {
    load();
    settle();
    const std::size_t mark = recorder().next();
    axis("Vertical", 1);
    hold("LeftShift", true);
    // Set last, right before the frame, so that exactly one drain or refill step acts on it.
    bar().setValue(c.stamina);
    engine.frame();
    EXPECT_EQ(flag("sprint"), c.sprints) << c.stamina;
    EXPECT_EQ(runningSound().activeSelf(), c.sprints) << c.stamina;
    EXPECT_NEAR(bar().value(), c.after, 1e-5f) << c.stamina;
    EXPECT_FLOAT_EQ(number("targetSpeed"), c.sprints ? 5.335f : 2.0f) << c.stamina;
    EXPECT_EQ(playsSince(mark, "running_loop"), c.sprints ? 1u : 0u) << c.stamina;
    hold("LeftShift", false);
    axis("Vertical", 0);
  }
}

TEST_F(CheetahActionsTest, HoldingSprintDrainsTheBarToFiveThenItRefillsAndSprintsAgain) {
  load();
  settle();
  // From 5.5 the bar needs nine frames at 0.06 to fall to 4.96. After that one resting frame lifts
  // it to about 5.19, which pays for about four sprinting frames, and the cycle repeats while the
  // key stays held.
  bar().setValue(5.5f);
  hold("LeftShift", true);
  int sprinting = 0, resting = 0;
  for (int i = 0; i < 120; ++i) {
    engine.frame();
    (flag("sprint") ? sprinting : resting)++;
    if (i < 10) continue;  // still draining from 5.5
    // A sprinting frame starts above 5, so it cannot end below 4.94; a resting one starts at 5 or
    // less, so one refill step on top of 5 is the upper bound.
    EXPECT_GT(bar().value(), 4.9f);
    EXPECT_LE(bar().value(), 5.0f + 14 * kDt);
  }
  EXPECT_GT(sprinting, 20);
  EXPECT_GT(resting, 20);
}

TEST_F(CheetahActionsTest, TheDrainIsPerFrameWhateverTheFrameTimeAndTheTimeScale) {
  struct Case {
    float dt;
    float timeScale;
  };
  // Ten sprinting frames cost 0.6 in each case, even with time stopped. The refill frame differs:
  // nothing at time scale 0, but 14 * 0.25 * 0.5 = 1.75 in the last case.
  const Case cases[] = {{1.0f / 60, 1}, {0.1f, 1}, {1.0f / 60, 0}, {0.25f, 0.5f}};
  for (const Case& c : cases) {
    load();
    settle();
    bar().setValue(50);
    engine.time().timeScale = c.timeScale;
    hold("LeftShift", true);
    for (int i = 0; i < 10; ++i) engine.frame(c.dt);
    EXPECT_NEAR(bar().value(), 50 - 10 * 0.06f, 1e-4f) << c.dt << " x" << c.timeScale;
    hold("LeftShift", false);
    engine.frame(c.dt);
    EXPECT_NEAR(bar().value(), 49.4f + 14 * c.dt * c.timeScale, 1e-4f) << "refill in scaled time";
    // Restored before the next case, whose load and settle would otherwise run at this case's time
    // scale.
    engine.time().timeScale = 1;
  }
}

TEST_F(CheetahActionsTest, TheStaminaNumberIsTruncated) {
  load();
  engine.time().timeScale = 0;  // no refill, so the value stays as set
  // 99.999 tells truncation from rounding, which would show 100.
  const std::pair<float, const char*> cases[] = {{14.99f, "14"}, {0.4f, "0"}, {100, "100"}, {99.999f, "99"}};
  for (const auto& [value, shown] : cases) {
    bar().setValue(value);
    engine.frame();
    EXPECT_EQ(energyText().text, shown) << value;
  }
}

TEST_F(CheetahActionsTest, AttackPicksAVariantByTheParityOfTheDrawAndRaisesTheFlagForOneFrame) {
  load();
  settle();
  int odd = 0, even = 0;
  for (int round = 0; round < 8; ++round) {
    // Drawing from a copy leaves the engine's generator where it was, so the controller gets the
    // same number. The copy has to be taken just before the press and use the same range, or the
    // prediction no longer matches.
    Random predicted = engine.random();  // the controller's draw is the next one
    const bool isOdd = predicted.range(1, 100) % 2 != 0;
    tap("F");
    engine.frame();
    EXPECT_TRUE(player->isNormalAttack);
    ASSERT_NE(animator->stateMachine(), nullptr);
    // The transition has only begun in this frame, so the attack is the next state and not yet the
    // current one.
    EXPECT_EQ(animator->stateMachine()->nextStateName(), isOdd ? "Attack Paw left" : "Attack Paw Right");
    engine.frame();
    EXPECT_FALSE(player->isNormalAttack) << "cleared by the next step without F";
    // Without this wait the next press could land during the paw attack, when the controller skips
    // the step.
    engine.run(1.2f);  // back to idle
    ASSERT_EQ(animator->currentStateName(), "Idle");
    (isOdd ? odd : even)++;
  }
  // Makes sure both parities came up in the eight rounds; otherwise one variant would go untested.
  EXPECT_GT(odd, 0);
  EXPECT_GT(even, 0);
}

TEST_F(CheetahActionsTest, APawAttackInProgressSkipsTheRestOfTheStep) {
  for (const char* state : {"Attack Paw Right", "Attack Paw left"}) {
    load();
    settle();
    // Raises a flag that an ordinary step without P would clear, so its survival below shows that
    // the step was cut short.
    tap("P");
    engine.frame();
    ASSERT_TRUE(player->specialattack);
    animator->play(state);
    tap("F");
    engine.frame();
    EXPECT_FALSE(player->isNormalAttack) << state;
    EXPECT_TRUE(player->specialattack) << state << ": not cleared in the skipped frame";
    EXPECT_FALSE(animator->getBool("Attack")) << state;
    EXPECT_FALSE(animator->getBool("Attack1")) << state;
    engine.frame();
    EXPECT_FALSE(player->specialattack) << state;
  }
}

TEST_F(CheetahActionsTest, TheSpecialAttackRechargesInFiveAndAHalfSecondsAndIgnoresPressesMeanwhile) {
  load();
  settle();
  const std::size_t mark = recorder().next();
  tap("P");
  engine.frame();
  // The recharge times below are measured from the end of the frame that handled the press.
  const double used = engine.time().time;
  EXPECT_TRUE(player->specialattack);
  EXPECT_FALSE(flag("isFilled"));
  EXPECT_FLOAT_EQ(specialButton().fillAmount, 0.0f);
  engine.frame();
  EXPECT_FALSE(player->specialattack) << "cleared by the next step without P";

  engine.run(0.45f);
  EXPECT_FLOAT_EQ(specialButton().fillAmount, 0.0f) << "the fill waits half a second";
  engine.run(2.5f);
  const float midway = specialButton().fillAmount;
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 1.0f);

  tap("P");  // 3 s after use: nothing
  engine.frame();
  EXPECT_FALSE(player->specialattack);
  // A press that was accepted would have emptied the fill again, so a fill at or above midway
  // shows it was ignored.
  EXPECT_GE(specialButton().fillAmount, midway);
  EXPECT_EQ(engine.time().time - used < 5.5, !flag("isFilled"));

  while (engine.time().time - used < 5.45) engine.frame();
  // 5.45 s and 5.55 s enclose the end of the recharge: half a second of waiting plus five seconds
  // of filling.
  EXPECT_FALSE(flag("isFilled"));
  while (engine.time().time - used < 5.55) engine.frame();
  EXPECT_TRUE(flag("isFilled"));
  EXPECT_FLOAT_EQ(specialButton().fillAmount, 1.0f);
  EXPECT_EQ(playsSince(mark, "combo_attack"), 1u) << "one special attack, one sound from its clip";

  tap("P");
  engine.frame();
  EXPECT_TRUE(player->specialattack);
  EXPECT_FALSE(flag("isFilled"));
}

TEST_F(CheetahActionsTest, HowlSetsItsTriggerAndTheStateMachineHowls) {
  load();
  settle();
  tap("H");
  engine.run(0.5f);
  EXPECT_EQ(animator->currentStateName(), "Howling");
}

TEST_F(CheetahActionsTest, EachSoundHookPlaysItsEffectAndTwoInOneFrameOverlap) {
  load();
  // Plain functions, not member-function pointers: GCC 12's sanitized builds miscall those from arrays.
  struct Case {
    void (*hook)(CheetahController&);
    const char* clip;
  };
  // Lambdas without captures convert to plain function pointers, so the table can hold them.
  const Case cases[] = {{[](CheetahController& p) { p.SpecialAtackSound(); }, "combo_attack"},
                        {[](CheetahController& p) { p.PlayJumpStartSound(); }, "jump_up"},
                        {[](CheetahController& p) { p.PlayJumpEndSound(); }, "jump_land"},
                        {[](CheetahController& p) { p.PlayEatingSound(); }, "eating"}};
  for (const Case& c : cases) {
    const std::size_t mark = recorder().next();
    c.hook(*player);
    // The second call in the same frame must add a play of its own and not replace the first.
    c.hook(*player);
    engine.frame();
    EXPECT_EQ(playsSince(mark, c.clip), 2u) << c.clip;
  }
}

TEST_F(CheetahActionsTest, AJumpPlaysItsTakeOffAndLandingSoundsFromTheClips) {
  load();
  settle();
  // Taken after settling, so sounds from before the jump are not counted.
  const std::size_t mark = recorder().next();
  input().injectButton("Jump", "tap");
  // Long enough for the whole jump: the launch speed is sqrt(1.2 * 2 * 15) = 6 m/s, which gives
  // about 0.8 s in the air.
  engine.run(2.0f);
  ASSERT_TRUE(player->Grounded);
  const auto plays = recorder().since(mark);
  std::vector<std::string> clips;
  for (const AudioPlay& p : plays)
    if (p.clip == "jump_up" || p.clip == "jump_land") clips.emplace_back(p.clip);
  // Comparing the whole list checks the order as well as the number: one take-off, then one
  // landing.
  EXPECT_EQ(clips, (std::vector<std::string>{"jump_up", "jump_land"}));
}

}  // namespace
}  // namespace prowl::test
