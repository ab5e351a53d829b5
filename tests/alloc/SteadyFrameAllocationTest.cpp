// The yard with input held does not touch the heap once it has settled: every operator new of this
// binary is counted, so an allocation anywhere in a frame (a path built, a list copied, a sound
// recorded) fails here and names the frame it happened in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "AllocCounter.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeInfo.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"
#include "game/ai/NavAnimal.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/play/GameManager.h"
#include "game/play/PlayerHealth.h"
#include "packages/wildlife/WildAgent.h"
#include "packages/wildlife/WildlifeSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

TEST(SteadyFrames, SixHundredFramesOfTheYardWithInputHeldAllocateNothing) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  installGame(engine);
  engine.scenes().loadNow("TestYard");
  Input& input = engine.require<InputSystem>().input();
  input.injectAxis("Vertical", 1);
  input.injectAxis("Horizontal", 0.3f);
  input.injectAxis("Mouse X", 30);
  input.injectKey(Key::LeftShift, KeyAction::Down);
  // Settling: in the first minute the cat circles the yard (every cell of the physics grid it
  // crosses gets its list) and sprints, tires and sprints again (the sequence pool fills for the
  // lens changes). From there on a frame may allocate nothing.
  engine.run(60.0f);

  for (int frame = 0; frame < 600; ++frame) {
    const uint64_t before = bench::allocationCount();
    engine.frame();
    ASSERT_EQ(bench::allocationCount() - before, 0u) << "steady frame " << frame << " allocated";
  }
}

TEST(SteadyFrames, ALongRunsLogWritesLinesWithoutAllocatingOnceItHasDroppedSome) {
  // A line written every physics step (the companion in position) must not cost an allocation
  // each: once the log has dropped its oldest lines, their storage carries the new ones.
  Log log;
  const std::string line = "a line longer than any short-string buffer holds";
  for (int i = 0; i < 30000; ++i) log.info(i % 3 ? line : "short");  // short ones too: they are dropped first
  const uint64_t before = bench::allocationCount();
  for (int i = 0; i < 15000; ++i) log.info(line);
  EXPECT_EQ(bench::allocationCount() - before, 0u);
  EXPECT_EQ(log.next(), 45000u);
  EXPECT_EQ(log.since(44999).front().text, line) << "the reused storage holds the new text";
}

TEST(SteadyFrames, PlayingAOneShotAllocatesNothing) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  test::loadScene(engine, R"({"objects":[{"name":"Yard","children":[{"name":"Hub","components":[
    {"type":"AudioSource","playOnAwake":false,"clip":"coin"}]}]}]})");
  auto* hub = engine.world().find("/Yard/Hub")->getComponent<AudioSource>();
  const std::string clip = "coin";
  // A coin every frame, as a busy scene plays them; the first round fills the voice lists.
  uint64_t allocated = 0;
  for (int round = 0; round < 2; ++round) {
    allocated = 0;
    for (int i = 0; i < 120; ++i) {
      const uint64_t before = bench::allocationCount();
      hub->playOneShot(clip);
      allocated += bench::allocationCount() - before;
      engine.frame();
    }
  }
  EXPECT_EQ(allocated, 0u);
}

// Mission 20 in full: six of the AI package's animals charging, biting and fleeing a player that
// bites back, turn about, at them and at the three fighters of the game's own herds, which stand
// their ground beside it with the companion in their midst. Nobody can die, so the hits go on for as
// long as the test runs.
class SteadyHunt : public ::testing::Test {
 protected:
  static constexpr int kEndless = 1 << 30;

  SteadyHunt() : engine(test::testConfig()) {
    installEngineModules(engine);
    installGame(engine);
    ModeSelectionScript::modeno = 2;
    engine.require<StoreSystem>().store().setInt("level", 20);
    engine.scenes().loadNow("GamePlay");
    World& world = engine.world();
    player = world.find("/Player");
    player->getComponent<PlayerHealth>()->MaxtHealth = kEndless;
    for (const char* name : {"/WildHerds/Fighter1", "/WildHerds/Fighter2", "/WildHerds/Fighter3"}) {
      auto* fighter = world.find(name)->getComponent<NavAnimal>();
      fighter->maxhealth = kEndless;
      fighter->radius = 0.5f;  // it keeps to its spot
      fighters.push_back(fighter);
    }
    engine.frame();
    engine.run(1.2f);
    GameManager::instance->ObjectiveOkButton();
    for (WildAgent* a : WildlifeSystem::of(engine)->agents()) {
      a->maxHealth = a->health = kEndless;
      a->detectionRadius = a->hearingRadius = a->loseDistance = 1000;  // all come at once
      a->detectionAngle = 360;
    }
    // The companion stands at the player's side and the fighters in a ring round them, within its reach.
    const glm::vec3 at = player->transform().position();
    world.find("/Companion")->transform().setPosition(at + glm::vec3(1.5f, 0, 0));
    for (std::size_t i = 0; i < fighters.size(); ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(fighters.size());
      fighters[i]->getComponent<NavMeshAgent>()->warp(at + glm::vec3(3 * std::cos(a), 0, 3 * std::sin(a)));
    }
    ModeSelectionScript::modeno = 0;
  }

  // Each second the player turns to the nearest animal of one kind, then the other, and bites.
  void frame() {
    const glm::vec3 at = player->transform().position();
    const bool atFighters = engine.time().frameCount / 60 % 2 == 1;
    glm::vec3 target = at;
    float best = 1e9f;
    const auto consider = [&](const Component& animal) {
      const float d = glm::distance(animal.transform().position(), at);
      if (d < best) best = d, target = animal.transform().position();
    };
    if (atFighters)
      for (const NavAnimal* f : fighters) consider(*f);
    else
      for (const WildAgent* a : WildlifeSystem::of(engine)->agents()) consider(*a);
    const glm::vec3 to = target - at;
    if (to.x != 0 || to.z != 0)
      player->transform().setRotation(glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0, 1, 0)));
    if (engine.time().frameCount % 30 == 0) engine.require<InputSystem>().input().injectKey(Key::F, KeyAction::Tap);
    engine.frame();
  }

  long agentHealth() {
    long sum = 0;
    for (const WildAgent* a : WildlifeSystem::of(engine)->agents()) sum += a->health;
    return sum;
  }
  long fighterHealth() {
    long sum = 0;
    for (const NavAnimal* b : fighters) sum += b->type().findField("currenthealth")->get(*b).get<long>();
    return sum;
  }

  Engine engine;
  GameObject* player = nullptr;
  std::vector<NavAnimal*> fighters;
};

TEST_F(SteadyHunt, BitesLandingEveryWayAllocateNothingOnceTheHuntHasSettled) {
  // Settling: every kind of hit has landed, the pools have grown to the hunt's needs, and the log
  // is as full as a long session's.
  for (int i = 0; i < 3600; ++i) frame();
  bench::ageLog(engine.log());
  const long agentsBefore = agentHealth(), fightersBefore = fighterHealth();
  const int playerBefore = player->getComponent<PlayerHealth>()->CurrentHealth;

  // PROWL_TRACE_ALLOCS=1 prints the call stack of every allocation of the measured frames.
  bench::traceAllocations(std::getenv("PROWL_TRACE_ALLOCS") != nullptr);
  for (int i = 0; i < 600; ++i) {
    const uint64_t before = bench::allocationCount();
    frame();
    ASSERT_EQ(bench::allocationCount() - before, 0u) << "steady hunt frame " << i << " allocated";
  }
  bench::traceAllocations(false);
  EXPECT_LT(agentHealth(), agentsBefore) << "the player's bites on the package's animals landed";
  EXPECT_LT(fighterHealth(), fightersBefore) << "the player's bites on the herds landed";
  EXPECT_LT(player->getComponent<PlayerHealth>()->CurrentHealth, playerBefore) << "the animals' bites landed";
}

}  // namespace
}  // namespace prowl
