// The second controller's differences from the first: the stamina bar that only displays, the sprint
// view widening by its clock, the special attack refused while sprinting, the eating input, and a
// controller with no mover, state machine or widgets that only publishes its input.
#include <algorithm>
#include <string>

#include "game/play/PlayerTrigger.h"
#include "game/player/ThirdPersonController.h"
#include "tests/game/player/PlayerFixture.h"

namespace prowl::test {
namespace {

// Length of one engine frame in seconds, which the expected values below take for granted: 30
// frames count as half a second, 96 as 1.6 s. A different step in testConfig() would break the
// sums here.
constexpr float kDt = 1.0f / 60.0f;

// Gives no view width or widening time, so the 60 degrees and 1.5 s that the view tests expect
// come from the controller itself; the starting 40 is the yard camera's fieldOfView.
nlohmann::json secondControllerFields() {
  return nlohmann::json::parse(R"({"type":"ThirdPersonController","GroundLayers":["Default"],
      "CameraTarget":"#/Player/CameraRoot","vcam":"#/PlayerFollowCamera:VirtualCamera",
      "EnergyBar":"#/Canvas/EnergyBar:Slider","specialbtn":"#/Canvas/SpecialButton:Image"})");
}

// Builds on playerYard() but not on PlayerTest, whose `player` pointer and load() are tied to
// CheetahController. Googletest makes a new fixture, and so a new engine, for each test; within
// one test load() may run repeatedly on the same engine.
class ThirdPersonControllerTest : public ::testing::Test {
 protected:
  ThirdPersonControllerTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }

  // `health`: the simpler player health that the yards' animals bite, with that many points.
  void load(int health = 0) {
    nlohmann::json doc = nlohmann::json::parse(playerYard(secondControllerFields(), {0, 0, 0}, 0));
    for (auto& o : doc["objects"]) {
      if (o["name"] != "Player") continue;
      // Index 1 is the Animator, after the CharacterController, in playerYard()'s component list;
      // reordering that list would patch the wrong component.
      o["components"][1]["controller"] = "leadcat";
      // Damage equals the full health, so a single DamagePlayer() call is enough to kill: 10 - 10
      // = 0.
      if (health > 0) o["components"].push_back({{"type", "PlayerTrigger"}, {"maxhealth", health}, {"damage", health}});
    }
    loadScene(engine, doc.dump());
    player = engine.world().find("/Player")->getComponent<ThirdPersonController>();
    animator = engine.world().find("/Player")->getComponent<Animator>();
    ASSERT_NE(player, nullptr);
    engine.frame();
    engine.run(0.6f);  // on its feet
  }

  // Looks the field up by its name in the type description, so `field` must be a name the
  // controller's description lists.
  nlohmann::json state(const char* field) { return player->type().findField(field)->get(*player); }
  float number(const char* field) { return state(field).get<float>(); }
  bool flag(const char* field) { return state(field).get<bool>(); }
  Input& input() { return engine.require<InputSystem>().input(); }
  void tap(const char* key) { ASSERT_FALSE(input().injectKey(key, "tap")); }
  void hold(const char* key, bool down) { ASSERT_FALSE(input().injectKey(key, down ? "down" : "up")); }
  void axis(const char* name, float value) { ASSERT_FALSE(input().injectAxis(name, value)); }
  Slider& bar() { return *engine.world().find("/Canvas/EnergyBar")->getComponent<Slider>(); }
  float fov() { return engine.world().find("/PlayerFollowCamera")->getComponent<VirtualCamera>()->fieldOfView; }

  Engine engine;
  ThirdPersonController* player = nullptr;
  Animator* animator = nullptr;
};

// Pins three rates: walking costs 0.025 a frame, sprinting 0.1 a frame, and refilling adds 13 a
// second, or about 0.217 a frame. The drain stops at 0, so 0.05 gives 0 and not -0.05, and a frame
// that starts at 0 refills even in mid-sprint.
TEST_F(ThirdPersonControllerTest, TheBarDrainsPerFrameWhileMovingAndRefillsAtRestWithoutGatingTheSprint) {
  struct Case {
    const char* what;
    float move;
    bool shift;
    float before;
    float after;
  };
  const Case cases[] = {
      {"walking", 1, false, 50, 50 - 0.025f},
      {"sprinting", 1, true, 50, 50 - 0.1f},
      {"sprinting on an almost empty bar", 1, true, 0.05f, 0},
      {"sprinting on an empty bar", 1, true, 0, 13 * kDt},
      {"standing", 0, false, 50, 50 + 13 * kDt},
      {"standing with shift held", 0, true, 50, 50 + 13 * kDt},
  };
  for (const Case& c : cases) {
    load();
    // Axis and shift are set in both directions for each case, so no case leans on what the
    // previous one held. The bar is set last, after load(), whose own frames would otherwise
    // change it.
    axis("Vertical", c.move);
    hold("LeftShift", c.shift);
    bar().setValue(c.before);
    engine.frame();
    EXPECT_EQ(flag("sprint"), c.shift) << c.what;
    EXPECT_NEAR(bar().value(), c.after, 1e-5f) << c.what;
  }
}

TEST_F(ThirdPersonControllerTest, AnEmptyBarHoversJustAboveZeroWhileTheAnimalKeepsSprinting) {
  load();
  bar().setValue(1);
  axis("Vertical", 1);
  hold("LeftShift", true);
  for (int i = 0; i < 120; ++i) {
    engine.frame();
    EXPECT_TRUE(flag("sprint"));
    EXPECT_LE(bar().value(), 1.0f);
    // Draining from 1 at 0.1 a frame takes about ten frames, so the first 21 are left out. After
    // that the bar cycles: 0, 0.217, 0.117, 0.017, then 0 again, never above one frame's refill.
    if (i > 20) {
      EXPECT_LE(bar().value(), 13 * kDt + 1e-5f) << "frame " << i;
    }
  }
  EXPECT_FLOAT_EQ(number("targetSpeed"), 5.335f);
}

// Sprinting blends from 40 towards 60 by clock / 1.5 s, while the release frame blends from 60
// back towards 40 with the same clock. After 30 frames the view is 40 + 20 / 3 = 46.7; frame 31 is
// the release and gives 60 - 20 * 0.344 = 53.1, a jump wider and not narrower.
TEST_F(ThirdPersonControllerTest, AHalfSecondSprintLeavesTheViewTwoThirdsOfTheWayUntilTheNextSprint) {
  load();
  const float normal = fov();
  ASSERT_FLOAT_EQ(normal, 40);
  axis("Vertical", 1);
  hold("LeftShift", true);
  for (int i = 0; i < 30; ++i) engine.frame();
  EXPECT_NEAR(fov(), normal + (60 - normal) / 3, 0.05f);
  hold("LeftShift", false);
  engine.frame();
  const float released = fov();
  EXPECT_NEAR(released, 60 + (normal - 60) * (31 * kDt / 1.5f), 0.05f);
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(fov(), released) << "walking does not touch the view";
  // The next sprint continues the clock from about half a second.
  hold("LeftShift", true);
  engine.frame();
  // Frame 32 of the clock: the 60 walking frames in between did not advance it, so the view drops
  // to 40 + 20 * 0.356 = 47.1.
  EXPECT_NEAR(fov(), normal + (60 - normal) * (32 * kDt / 1.5f), 0.05f);
}

TEST_F(ThirdPersonControllerTest, ALongSprintReachesSixtyThenHoldsNinetyPercentAndReleasingRestoresTheView) {
  load();
  const float normal = fov();
  axis("Vertical", 1);
  hold("LeftShift", true);
  float widest = 0;
  for (int i = 0; i < 96; ++i) {  // 1.6 s
    engine.frame();
    widest = std::max(widest, fov());
  }
  // One frame moves the view by 20 / 90 = 0.22 degrees, so the last step before the clock runs out
  // may fall that far short of 60. Past 1.5 s the view drops to 40 + 20 * 0.9 = 58 and holds
  // there.
  EXPECT_NEAR(widest, 60, 0.3f);
  EXPECT_NEAR(fov(), normal + (60 - normal) * 0.9f, 1e-4f);
  hold("LeftShift", false);
  engine.frame();
  // Unlike the half-second sprint, a release after the clock has run out restores the view in one
  // frame and zeroes the clock.
  EXPECT_FLOAT_EQ(fov(), normal);
  EXPECT_FLOAT_EQ(number("elapsedtime"), 0);
}

TEST_F(ThirdPersonControllerTest, PWhileSprintingIsIgnoredAndAfterwardsStartsTheSpecialAttack) {
  load();
  axis("Vertical", 1);
  hold("LeftShift", true);
  engine.frame();
  tap("P");
  engine.frame();
  // `isFilled` is the special attack's charge: still true here because the refused press did not
  // spend it, and false once the attack starts.
  EXPECT_TRUE(flag("isFilled"));
  EXPECT_FALSE(flag("specialattack"));
  hold("LeftShift", false);
  axis("Vertical", 0);
  engine.run(1.0f);
  tap("P");
  engine.frame();
  EXPECT_FALSE(flag("isFilled"));
  EXPECT_TRUE(flag("specialattack"));
  engine.run(0.1f);
  EXPECT_EQ(animator->currentStateName(), "Special Attack");
}

TEST_F(ThirdPersonControllerTest, KSetsEatingEveryTimeAndCanEatStaysTrue) {
  load();
  EXPECT_FALSE(player->canEat);
  tap("K");
  engine.frame();
  EXPECT_TRUE(player->canEat);
  engine.run(0.3f);
  EXPECT_EQ(animator->currentStateName(), "Eating");
  engine.run(2.5f);  // the one-shot ends
  EXPECT_EQ(animator->currentStateName(), "Idle");
  // Since canEat is never lowered, it cannot show that the second press worked; the return to the
  // Eating state does.
  EXPECT_TRUE(player->canEat);
  tap("K");
  engine.frame();
  engine.run(0.3f);
  EXPECT_EQ(animator->currentStateName(), "Eating");
}

TEST_F(ThirdPersonControllerTest, OnceItsHealthRunsOutTheCatTakesNoInput) {
  load(10);
  GameObject& cat = *engine.world().find("/Player");
  // Drives the cat with every input at once, pressing the action keys each 15 frames, and returns
  // the ground distance covered. Height is left out and checked separately. The half second after
  // letting go counts towards the distance, so a late slide would show.
  auto walked = [&](float seconds) {
    const glm::vec3 from = cat.transform().position();
    axis("Vertical", 1);
    hold("LeftShift", true);
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (frame % 15 == 0)
        for (const char* key : {"Space", "F", "P", "H", "K"}) tap(key);
      engine.frame();
      EXPECT_FALSE(player->isNormalAttack || player->specialattack) << "frame " << frame;
    }
    axis("Vertical", 0);
    hold("LeftShift", false);
    engine.run(0.5f);
    const glm::vec3 to = cat.transform().position();
    return glm::length(glm::vec2(to.x - from.x, to.z - from.z));
  };
  cat.getComponent<PlayerTrigger>()->DamagePlayer();
  ASSERT_TRUE(cat.getComponent<PlayerTrigger>()->Playerdead);
  EXPECT_LT(walked(2), 0.05f);
  EXPECT_LT(cat.transform().position().y, 0.1f) << "no jump";
  EXPECT_FALSE(player->canEat);
  EXPECT_TRUE(flag("isFilled")) << "no special attack";
}

TEST_F(ThirdPersonControllerTest, TheLastOneCreatedIsTheInstance) {
  load();
  EXPECT_EQ(ThirdPersonController::instance.get(), player);
  auto& second = engine.world().createObject("Second");
  auto* other = second.addComponent<ThirdPersonController>();
  // No frame runs in between: adding the component is enough to take over the instance.
  EXPECT_EQ(ThirdPersonController::instance.get(), other);
}

// A leader that only publishes the player's input: no mover, state machine, camera or widgets.
TEST_F(ThirdPersonControllerTest, WithoutItsPartsItMovesNothingAndOnlyPublishesItsInput) {
  // Replaces the yard without load(), so `player` stays null and state(), number() and flag()
  // cannot be used; the fields are read from `leader` directly.
  loadScene(engine, R"({"objects":[
    {"name":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[20,1,20]}]},
    {"name":"Leader","position":[1,0,2],"components":[{"type":"ThirdPersonController"}]}]})");
  auto* leader = engine.world().find("/Leader")->getComponent<ThirdPersonController>();
  // Taken after loading, so only lines logged while the input is handled are checked for errors.
  const std::size_t logMark = engine.log().next();
  axis("Vertical", 1);
  hold("LeftShift", true);
  tap("K");
  tap("F");
  tap("H");
  engine.frame();
  engine.run(1.0f);
  EXPECT_EQ(leader->transform().position(), glm::vec3(1, 0, 2));
  EXPECT_EQ(leader->moveInput, glm::vec2(0, 1));
  EXPECT_TRUE(leader->sprint);
  EXPECT_TRUE(leader->canEat);
  EXPECT_FLOAT_EQ(leader->targetSpeed, 5.335f);
  for (const LogLine& line : engine.log().since(logMark)) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace prowl::test
