// The game's additions to a hunted animal, in the real scene: the kill report once per death with
// the minimap item hidden, the corpse sequence with its effect and sound, and the target ring that
// sits under whichever animal's health bar shows.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Transform.h"
#include "engine/fx/ParticleSystem.h"
#include "game/ai/NavmeshMovement.h"
#include "game/play/EnemyDeathReport.h"
#include "packages/minimap/MinimapItem.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

class EnemyDeathReportTest : public GamePlayTest {
 protected:
  // Mission level 6 (three animals) in play.
  void play() {
    start({2, 6, 0});
    engine.run(1.2f);
    gm->ObjectiveOkButton();
    engine.frame();
    animals = activeAgents();
    ASSERT_EQ(animals.size(), 3u);
  }
  std::size_t plays(std::size_t since, const std::string& clip) {
    std::size_t n = 0;
    for (const AudioPlay& p : engine.require<AudioSystem>().recorder().since(since)) n += p.clip == clip;
    return n;
  }
  std::vector<WildAgent*> animals;
};

TEST_F(EnemyDeathReportTest, EachDeathIsReportedOnceAndItsCorpseVanishes) {
  play();
  WildAgent& first = *animals[0];
  const std::size_t mark = engine.require<AudioSystem>().recorder().next();
  const float t0 = engine.time().time;
  auto runTo = [&](float t) { engine.run(t0 + t - engine.time().time); };
  first.damage(first.health, -1, nullptr, 0, false);
  first.damage(50, -1, nullptr, 0, false);  // a blow to the corpse is no second kill
  EXPECT_EQ(gm->dead, 1);
  EXPECT_EQ(gm->alive, 2);
  EXPECT_TRUE(engine.world().find("/Canvas/KillMessage")->activeSelf());
  const MinimapItem& item = *first.getComponent<MinimapItem>();
  EXPECT_FALSE(item.iconVisible);
  EXPECT_FALSE(item.circleAreaVisible);
  const glm::vec3 corpse = first.transform().position();
  EXPECT_LT(glm::distance(gm->enemyDeathEffect->transform().position(), corpse), 1e-3f);

  // The body lies there while the cat feeds on it, and vanishes once the meal is over.
  Animator& cat = *gm->player->getComponent<Animator>();
  runTo(4.1f);
  ASSERT_TRUE(cat.getBool("Eating"));
  EXPECT_TRUE(first.gameObject().activeSelf());
  runTo(8.45f);
  ASSERT_TRUE(cat.getBool("Eating"));
  EXPECT_TRUE(first.gameObject().activeSelf());
  EXPECT_EQ(plays(mark, "vanish"), 0u);
  while (cat.getBool("Eating")) engine.frame();
  const float ended = engine.time().time - t0;
  engine.frame();
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_EQ(plays(mark, "vanish"), 1u);
  EXPECT_FALSE(gm->enemyDeathEffect->isPlaying()) << "the effect plays a tenth of a second later";
  runTo(ended + 0.15f);
  EXPECT_TRUE(gm->enemyDeathEffect->isPlaying());

  WildAgent& second = *animals[1];
  second.damage(second.health, -1, nullptr, 0, false);
  EXPECT_EQ(gm->dead, 2);
  EXPECT_EQ(gm->alive, 1);
  EXPECT_EQ(gm->levelEarning(), 400);
}

TEST_F(EnemyDeathReportTest, TheTargetRingFollowsTheHurtAnimalAndStopsAtItsDeath) {
  play();
  ParticleSystem& ring = *gm->_circleparticles;
  EXPECT_FALSE(ring.isPlaying());
  animals[0]->damage(1, -1, nullptr, 0, false);
  engine.frame();
  EXPECT_EQ(ring.transform().parent(), &animals[0]->transform());
  EXPECT_TRUE(ring.isPlaying());

  animals[1]->damage(1, -1, nullptr, 0, false);
  engine.frame();
  EXPECT_EQ(ring.transform().parent(), &animals[1]->transform());
  animals[0]->damage(animals[0]->health, -1, nullptr, 0, false);
  EXPECT_TRUE(ring.isEmitting()) << "the first animal's death leaves the ring under the second";

  animals[1]->damage(animals[1]->health, -1, nullptr, 0, false);
  EXPECT_FALSE(ring.isEmitting());
}

// The animals that count stand out at a distance: each carries its own beacon, rising well above
// its back, until it dies, and a dot on the minimap; the herds' animals carry neither.
TEST_F(EnemyDeathReportTest, EveryCountedAnimalRaisesItsOwnBeaconUntilItDies) {
  play();
  engine.run(1.5f);
  std::vector<const ParticleSystem*> beacons;
  for (WildAgent* animal : animals) {
    SCOPED_TRACE(animal->gameObject().path());
    const ParticleSystem* beacon = nullptr;
    for (ParticleSystem* p : animal->gameObject().getComponentsInChildren<ParticleSystem>())
      if (p != gm->_circleparticles.get()) beacon = p;
    ASSERT_NE(beacon, nullptr);
    EXPECT_TRUE(beacon->isEmitting());
    float top = 0;
    for (const Particle& p : beacon->particles()) top = std::max(top, p.position.y - animal->transform().position().y);
    EXPECT_GT(top, 2.5f) << "seen over the animal's back and the grass";
    ASSERT_NE(animal->getComponent<MinimapItem>(), nullptr);
    EXPECT_TRUE(animal->getComponent<MinimapItem>()->iconVisible) << "a dot on the minimap";
    beacons.push_back(beacon);
  }
  EXPECT_NE(beacons[0], beacons[1]);
  for (NavmeshMovement* herd : engine.world().findObjectsOfType<NavmeshMovement>()) {
    EXPECT_TRUE(herd->gameObject().getComponentsInChildren<ParticleSystem>().empty()) << herd->gameObject().path();
    EXPECT_EQ(herd->getComponent<MinimapItem>(), nullptr) << herd->gameObject().path();
  }

  animals[0]->damage(animals[0]->health, -1, nullptr, 0, false);
  EXPECT_FALSE(beacons[0]->isEmitting()) << "a dead animal no longer counts";
  EXPECT_TRUE(beacons[1]->isEmitting());
}

}  // namespace
}  // namespace prowl::test
