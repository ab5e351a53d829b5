// The AnimalYard scene: its animals wander and flee, the aggressive ones bite the player, and the
// health bars over them face the camera and show the health left.
#include <glm/geometric.hpp>

#include "engine/model/ModelRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "game/ai/AttackingEnemy.h"
#include "game/ai/NavmeshMovement.h"
#include "game/player/BillBoardScript.h"
#include "tests/game/ai/AnimalFixture.h"

namespace prowl::test {
namespace {

// Loads the AnimalYard scene into the engine that AnimalTest prepares and watches it over
// simulated seconds: animals leave their starting points, a deer flees, a boar bites, and a health
// bar follows both the camera and the health. The helpers collect the children of /Animals and
// read the running flag from whichever of the two behaviours an animal has. The last test uses
// plain AnimalTest instead, with a small inline scene and cameras of its own.
class AnimalYardTest : public AnimalTest {
 protected:
  AnimalYardTest() {
    engine.scenes().loadNow("AnimalYard");
    engine.frame();
  }
  std::vector<GameObject*> animals() {
    std::vector<GameObject*> out;
    for (std::size_t i = 0; i < object("/Animals").transform().childCount(); ++i)
      out.push_back(&object("/Animals").transform().child(i)->gameObject());
    return out;
  }
  // The animal must have one of the two behaviours: without a NavmeshMovement, an AttackingEnemy
  // is assumed.
  bool running(GameObject& a) {
    auto* nm = a.getComponent<NavmeshMovement>();
    return nm ? field<bool>(*nm, "running") : field<bool>(*a.getComponent<AttackingEnemy>(), "running");
  }
};

TEST_F(AnimalYardTest, ThirtyAnimalsWanderAndAHerdFleesFromThePlayer) {
  auto all = animals();
  ASSERT_EQ(all.size(), 30u);
  int aggressive = 0, fleeingOnly = 0;
  std::vector<glm::vec3> start;
  for (GameObject* a : all) {
    start.push_back(a->transform().position());
    // A NavmeshMovement counts as aggressive only when its type is Attacking; the comparison adds
    // 0 or 1. Despite its name, AttackingEnemy is the behaviour that only flees.
    if (auto* nm = a->getComponent<NavmeshMovement>())
      aggressive += nm->enemytype == NavmeshMovement::EnemyType::Attacking;
    else if (a->getComponent<AttackingEnemy>())
      ++fleeingOnly;
    EXPECT_TRUE(a->getComponent<NavMeshAgent>()->isOnNavMesh()) << a->path();
  }
  EXPECT_EQ(aggressive, 2);
  EXPECT_EQ(fleeingOnly, 3);

  seconds(12);
  int moved = 0;
  // Each animal more than 2 units from its start adds 1. Requiring 25 of 30 leaves room for five
  // that are pausing or have wandered back.
  for (std::size_t i = 0; i < all.size(); ++i) moved += glm::distance(all[i]->transform().position(), start[i]) > 2;
  EXPECT_GE(moved, 25);
  EXPECT_EQ(engine.log().count("could not"), 0u);

  // The player walks into the middle of the deer herd.
  GameObject& deer = object("/Animals/Deer1");
  object("/Player").transform().setPosition(deer.transform().position() + glm::vec3(1.5f, 0, 0));
  // The player was teleported, so the trigger volume notices it only at a following physics step.
  engine.frames(3);
  EXPECT_TRUE(running(deer));
  EXPECT_EQ(deer.getComponent<Animator>()->getFloat("speed"), 1);
  const glm::vec3 from = deer.transform().position();
  seconds(1);
  EXPECT_GT(glm::distance(deer.transform().position(), from), 3.0f);  // faster than its walk
}

TEST_F(AnimalYardTest, AnAggressiveAnimalBitesThePlayersHealthBar) {
  GameObject& boar = object("/Animals/AngryBoar");
  object("/Player").transform().setPosition(boar.transform().position() + glm::vec3(0, 0, 2.5f));
  seconds(3.5f);
  // The exact value also fails if the boar bites more often than expected within the 3.5 seconds.
  EXPECT_EQ(object("/Player").getComponent<PlayerTrigger>()->currenthealth, 90);
  EXPECT_TRUE(engine.log().contains("Enemy givedamage called"));
}

TEST_F(AnimalYardTest, HealthBarsFaceTheWayTheCameraLooksAndShrinkWithHealth) {
  seconds(2);  // the follow camera settles behind the player
  GameObject& bar = object("/Animals/Buffalo1/HealthBar");
  const Transform& cam = engine.world().findWithTag("MainCamera")->transform();
  // A dot product of 1 means the two directions are equal: the bar is parallel to the camera's
  // view and not aimed at the camera's position.
  EXPECT_NEAR(glm::dot(bar.transform().forward(), cam.forward()), 1.0f, 1e-3f);
  auto& fill = object("/Animals/Buffalo1/HealthBar/Fill").transform();
  const float full = fill.localScale().x;
  object("/Animals/Buffalo1").getComponent<NavmeshMovement>()->SimpleDamage(0);  // 20 of 60
  seconds(1.5f);
  // Health falls from 60 to 40, so the fill must be 40/60, or two thirds, of the width measured
  // before the hit.
  EXPECT_NEAR(fill.localScale().x, full * 40 / 60, 1e-3f);
  EXPECT_LT(fill.localPosition().x, 0);  // shrinks toward the left end
  // The fill takes the colour the health bar gives its image.
  const Color shown = *object("/Animals/Buffalo1/HealthBar/Fill").getComponent<ModelRenderer>()->color;
  EXPECT_EQ(shown, object("/Animals/Buffalo1/HealthBar").getComponent<Image>()->color);
}

TEST_F(AnimalTest, ABillboardKeepsTheCameraItFoundFirst) {
  loadScene(engine, R"({"objects":[
      {"name":"CamA","tag":"MainCamera","rotation":[0,90,0]},
      {"name":"CamB","rotation":[0,180,0]},
      {"name":"Sign","position":[3,1,0],"components":[{"type":"BillBoardScript"}]}]})");
  engine.frame();
  Transform& sign = object("/Sign").transform();
  // CamA is turned 90 degrees about y, which makes its forward +X. CamB would have given -Z.
  EXPECT_NEAR(glm::dot(sign.forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-4f);
  // The tag moves to CamB while CamA turns to 45 degrees. A sign that looked the tag up again
  // would face -Z, about -0.71 against CamA's forward, and fail the check.
  object("/CamA").setTag("Untagged");
  object("/CamB").setTag("MainCamera");
  object("/CamA").transform().setEulerAngles({0, 45, 0});
  engine.frame();
  EXPECT_NEAR(glm::dot(sign.forward(), object("/CamA").transform().forward()), 1.0f, 1e-4f);
}

}  // namespace
}  // namespace prowl::test
