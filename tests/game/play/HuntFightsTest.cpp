// Fights in the real "GamePlay" scene as a player meets them: a fighter of the herds bites a cat that
// walks up and the HUD's health shows it, a dead cat stays down, and a herd animal bitten to death
// feeds the cat without paying or counting.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Rotation.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/TerrainCollider.h"
#include "engine/ui/Slider.h"
#include "game/ai/NavmeshMovement.h"
#include "game/play/PlayerTrigger.h"
#include "game/player/CheetahController.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

// Drives the real scene through the same input a player gives, with hunt bringing mission 1 to the
// point where bites work. Tests then place or steer the cat near a herd animal, tap keys and run
// frames, and compare health, HUD texts, sounds and the controller's counters. Fields the animals
// do not expose are read by name through their type information. Every test must call hunt first,
// because it sets the player and health pointers the helpers use.
class HuntFightsTest : public GamePlayTest {
 protected:
  // Mission 1 in play: its one deer is far away at its site, the herds and fighters graze between.
  void hunt() {
    start({2, 1, 1});
    // Runs past the 1.1 s reveal, so the player is active before play starts.
    engine.run(1.2f);
    gm->ObjectiveOkButton();
    engine.run(1.0f);  // the cat's first bite needs a moment of play
    player = gm->player.get();
    health = player->getComponent<PlayerHealth>();
  }

  Input& input() { return engine.require<InputSystem>().input(); }
  GameObject& object(const std::string& path) {
    GameObject* o = engine.world().find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  float groundAt(float x, float z) {
    return engine.world().find("/Terrain")->getComponent<TerrainCollider>()->heightAt(x, z);
  }
  // Puts the cat on the ground `distance` metres from `target`, on the side given by `from`.
  void placeNear(GameObject& target, float distance, glm::vec3 from) {
    const glm::vec3 t = target.transform().position();
    // Height is dropped so the distance is measured along the ground plane; the side given must
    // therefore not be straight up or zero.
    const glm::vec3 d = glm::normalize(glm::vec3(from.x, 0, from.z));
    const glm::vec3 at = t + d * distance;
    // The yaw points against the offset, so the cat faces its target: from {0, 0, 1} at 2 m it
    // stands 2 m along +z and looks towards -z. It is set down 5 cm above the terrain and given
    // three frames to settle.
    player->transform().setPositionAndRotation({at.x, groundAt(at.x, at.z) + 0.05f, at.z},
                                               rotation::fromEuler({0, std::atan2(-d.x, -d.z) * mathf::kRadToDeg, 0}));
    engine.frames(3);
  }
  float flatDistance(const GameObject& a, const GameObject& b) {
    // Height is left out, so sloping ground does not add to the distance.
    glm::vec3 d = a.transform().position() - b.transform().position();
    return std::hypot(d.x, d.z);
  }
  // The movement keys a player holds to head for `target`, as seen through the camera.
  void steerToward(const GameObject& target) {
    const glm::vec3 d = target.transform().position() - player->transform().position();
    const float cameraYaw = engine.world().findWithTag("MainCamera")->transform().eulerAngles().y;
    // The bearing to the target is made relative to the camera, as the movement axes are. With the
    // target at 90 degrees and the camera at 0, the result is Horizontal 1 and Vertical near 0;
    // with the camera at 90 too, it is straight ahead.
    const float a = (std::atan2(d.x, d.z) * mathf::kRadToDeg - cameraYaw) * mathf::kDegToRad;
    input().injectAxis("Horizontal", std::sin(a));
    input().injectAxis("Vertical", std::cos(a));
  }
  // Injected axes hold their value, so stopping takes explicit zeros.
  void letGo() {
    input().injectAxis("Horizontal", 0);
    input().injectAxis("Vertical", 0);
  }
  void tap(Key key) {
    input().injectKey(key, KeyAction::Tap);
    engine.frame();
  }
  std::string text(const std::string& path) { return object(path).getComponent<Text>()->text; }
  // A herd deer kept standing where it grazes, so the cat's bites can be aimed at it.
  NavmeshMovement& standingHerdDeer() {
    GameObject& deer = object("/WildHerds/Herd1/Deer1");
    // Only the agent that walks it about is switched off; the movement component stays on and goes
    // on taking bites.
    deer.getComponent<NavMeshAgent>()->setEnabled(false);
    return *deer.getComponent<NavmeshMovement>();
  }
  std::size_t plays(std::size_t since, const std::string& clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : engine.require<AudioSystem>().recorder().since(since)) n += p.clip == clip;
    return n;
  }
  // Read by field name, so renaming the field breaks this at run time and not at compile time.
  int herdHealth(NavmeshMovement& animal) { return animal.type().findField("currenthealth")->get(animal).get<int>(); }

  GameObject* player = nullptr;
  PlayerHealth* health = nullptr;
};

TEST_F(HuntFightsTest, AFighterBitesACatThatWalksUpAndTheHudShowsTheBite) {
  hunt();
  ASSERT_EQ(player->getComponent<PlayerTrigger>(), nullptr) << "one health: the one the HUD shows";
  GameObject& fighter = object("/WildHerds/Fighter1");
  NavmeshMovement& nm = *fighter.getComponent<NavmeshMovement>();
  const float walk = player->getComponent<CheetahController>()->MoveSpeed;
  // Far enough out that the cat has to walk into the fighter's volume by itself.
  placeNear(fighter, 12, {1, 0, 0.3f});

  float enteredAt = -1;
  bool fighterStopped = false;
  // Ends at the first loss of health, or after 720 frames, 12 s at 60 frames a second.
  for (int frame = 0; frame < 60 * 12 && health->CurrentHealth == 100; ++frame) {
    // Inside 1.8 m the keys are released, so the cat stands still and waits for the bite.
    if (flatDistance(*player, fighter) > 1.8f)
      steerToward(fighter);
    else
      letGo();
    engine.frame();
    // Caught once, in the first frame the fighter has a target; the negative start value marks
    // that it has not happened yet. Distance, speed and the attack flag all have to come from that
    // same frame.
    if (enteredAt < 0 && !nm.type().findField("target")->get(nm).is_null()) {
      enteredAt = flatDistance(*player, fighter);
      ASSERT_LE(glm::length(player->getComponent<CharacterController>()->velocity()), walk + 0.1f) << "walking";
      fighterStopped = !nm.type().findField("canAttack")->get(nm).get<bool>();
    }
  }
  ASSERT_GT(enteredAt, 0) << "the cat came into the fighter's volume";
  EXPECT_LT(enteredAt, NavmeshMovement::kAttackReach);
  EXPECT_TRUE(fighterStopped) << "it winds up its attack at once";
  ASSERT_EQ(health->CurrentHealth, 90) << "the bite lands on the health the HUD shows";
  EXPECT_EQ(text("/Canvas/GamePlayPanel/HealthText"), "90");
  EXPECT_TRUE(object("/Canvas/HitOverlay").activeSelf());
  // The text is checked straight after the bite, the bar only after it has had time to move.
  engine.run(0.6f);
  EXPECT_FLOAT_EQ(object("/Canvas/GamePlayPanel/HealthBar").getComponent<Slider>()->value(), 90);
  EXPECT_FALSE(gm->isLevelFailed);
}

TEST_F(HuntFightsTest, ADeadCatNeitherMovesNorBites) {
  hunt();
  NavmeshMovement& deer = standingHerdDeer();
  GameObject& body = deer.gameObject();
  placeNear(body, 2, {0, 0, 1});
  const int full = herdHealth(deer);
  tap(Key::F);
  engine.run(0.8f);
  // This live bite proves the distance and facing are right, so a later bite without effect can
  // only be due to the cat's death.
  ASSERT_EQ(herdHealth(deer), full - deer.damage) << "a live cat's bite lands here";

  health->DamagePlayer(health->CurrentHealth);
  ASSERT_TRUE(PlayerHealth::playerDead);
  placeNear(body, 2, {0, 0, 1});
  // Marked after the live bite, so its sound is not counted against the dead cat.
  const std::size_t attacks = engine.require<AudioSystem>().recorder().next();
  for (Key k : {Key::F, Key::P, Key::H}) tap(k);
  engine.run(0.8f);
  EXPECT_EQ(herdHealth(deer), full - deer.damage) << "the dead cat's bites deal nothing";
  EXPECT_EQ(plays(attacks, "attack"), 0u);
  auto& controller = *player->getComponent<CheetahController>();
  EXPECT_FALSE(controller.isNormalAttack);
  EXPECT_FALSE(controller.specialattack);

  const glm::vec3 before = player->transform().position();
  input().injectAxis("Vertical", 1);
  input().injectKey(Key::LeftShift, KeyAction::Down);
  for (int frame = 0; frame < 180; ++frame) {
    // Jump is tapped nine times in the 180 frames, while forward and the run key stay held.
    if (frame % 20 == 0) input().injectKey(Key::Space, KeyAction::Tap);
    engine.frame();
  }
  const glm::vec3 after = player->transform().position();
  EXPECT_LT(std::hypot(after.x - before.x, after.z - before.z), 0.2f) << "forward held moves a dead cat";
  EXPECT_LT(after.y, before.y + 0.2f) << "nor does it jump";
  EXPECT_FALSE(object("/RunningSound").activeSelf());
}

TEST_F(HuntFightsTest, AHerdAnimalBittenToDeathFeedsAndHealsTheCatButPaysAndCountsNothing) {
  hunt();
  // Leaves 50 of 100, so the 20 healed by the meal shows up as 70 and is not hidden by a full bar.
  health->DamagePlayer(50);
  NavmeshMovement& deer = standingHerdDeer();
  auto& catAnimator = *player->getComponent<Animator>();
  // The cat is placed afresh before each bite, and the inner wait ends as soon as the deer dies,
  // so the time of death is taken promptly. The limit on game time keeps bites that miss from
  // looping for ever.
  while (!deer.dead) {
    placeNear(deer.gameObject(), 2, {0, 0, 1});
    tap(Key::F);
    for (int frame = 0; frame < 60 && !deer.dead; ++frame) engine.frame();
    ASSERT_LT(engine.time().time, 60) << "the bites do not land";
  }
  const float t0 = engine.time().time;
  // Times are counted from the deer's death and turned into what is left to run: going from 4.7 to
  // 8.7 runs about 4 s. They must therefore be given in rising order.
  auto runTo = [&](float t) { engine.run(t0 + t - engine.time().time); };
  EXPECT_FALSE(gm->GamePlayPanel->activeSelf()) << "the meal hides the play display";
  EXPECT_FALSE(object("/Canvas/KillMessage").activeSelf());
  runTo(4.7f);
  EXPECT_TRUE(catAnimator.getBool("Eating"));
  EXPECT_TRUE(gm->EatingSlider->gameObject().activeSelf());
  runTo(8.7f);
  EXPECT_FALSE(catAnimator.getBool("Eating"));
  runTo(13.2f);
  EXPECT_EQ(health->CurrentHealth, 70) << "fed and healed like after a kill";
  EXPECT_TRUE(gm->GamePlayPanel->activeSelf());
  // The controller's count of dead animals must stay at zero, or a herd kill could pass for
  // progress in the mission.
  EXPECT_EQ(gm->dead, 0);
  EXPECT_EQ(gm->levelEarning(), 0);
  EXPECT_EQ(text("/Canvas/GamePlayPanel/Counters/CoinText"), "0");
  EXPECT_FALSE(gm->isLevelCompleted) << "the mission's own deer is still out there";
}

}  // namespace
}  // namespace prowl::test
