// The animal prefabs as shipped: each loads with what a hunted animal needs, dies into its death
// pose, the specials are bigger and tougher, and a charging buffalo is dangerous but escapable.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/model/ModelRenderer.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "packages/minimap/MinimapItem.h"
#include "packages/minimap/MinimapPackage.h"
#include "tests/packages/wildlife/WildTestScene.h"

namespace prowl::test {
namespace {

using nlohmann::json;

class WildPrefabs : public WildFixture {
 protected:
  WildPrefabs() { installMinimap(engine); }
  void place(const char* prefab, glm::vec3 at, glm::vec3 playerAt, float yaw = 0) {
    load({{"prefab", prefab}, {"name", "Animal"}, {"position", {at.x, at.y, at.z}}, {"rotation", {0, yaw, 0}}},
         playerAt);
  }
};

TEST_F(WildPrefabs, EveryAnimalLoadsWithItsPartsAndDiesIntoItsDeathPose) {
  struct Case {
    const char* prefab;
    WildKind kind;
    const char* base;  // the ordinary animal a special one outdoes; null for the ordinary ones
  };
  const Case cases[] = {
      {"Deer", WildKind::Prey, nullptr},         {"Boar", WildKind::Defender, nullptr},
      {"Buffalo", WildKind::Charger, nullptr},   {"GreatStag", WildKind::Prey, "Deer"},
      {"Elk", WildKind::Defender, "Deer"},       {"Tusker", WildKind::Defender, "Boar"},
      {"OldBull", WildKind::Charger, "Buffalo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefab);
    int baseHealth = 0;
    if (c.base) {
      place(c.base, {0, 0, 0}, {60, 0, 60});
      baseHealth = agent->maxHealth;
    }
    place(c.prefab, {0, 0, 0}, {60, 0, 60});
    GameObject& o = agent->gameObject();
    EXPECT_EQ(agent->kind, c.kind);
    EXPECT_EQ(agent->health, agent->maxHealth);
    EXPECT_EQ(o.layer(), layers::kEnemy);
    ASSERT_TRUE(o.getComponent<NavMeshAgent>());
    ASSERT_TRUE(o.getComponent<BoxCollider>());
    ASSERT_TRUE(o.getComponent<Rigidbody>());  // a moving body, not baked into the mesh
    ASSERT_TRUE(o.getComponent<MinimapItem>());
    EXPECT_FALSE(o.getComponent<MinimapItem>()->label.empty());
    Animator* animator = o.getComponent<Animator>();
    ASSERT_TRUE(animator && animator->hasController());
    ASSERT_TRUE(o.getComponent<ModelRenderer>());
    ASSERT_TRUE(agent->hitPoint);
    EXPECT_GT(agent->hitPoint->position().y, 1.0f);
    if (c.base) {
      EXPECT_GT(agent->maxHealth, baseHealth * 2);
      EXPECT_GT(o.transform().localScale().x, 1.2f);
    }

    run(2);
    EXPECT_TRUE(o.getComponent<NavMeshAgent>()->isOnNavMesh());
    agent->takeDamage(agent->maxHealth);
    run(1);
    EXPECT_EQ(animator->currentStateName(), "Death");
    EXPECT_EQ(o.getComponent<ModelRenderer>()->poseAction(), "Dead");
  }
}

TEST_F(WildPrefabs, AChargingBuffaloKeepsBitingAStillPlayerButASprintingCatGetsAway) {
  // Standing in its way.
  place("Buffalo", {0, 0, 0}, {0, 0, 12});
  run(15);
  int taken = 0;
  for (auto& [when, amount] : player->bites) taken += amount;
  EXPECT_GE(player->bites.size(), 6u);
  EXPECT_LT(taken, 100);  // not dead yet after 15 s: there was time to act

  // Running off at the cat's default sprint once the charge starts.
  place("Buffalo", {0, 0, 0}, {0, 0, 12});
  ASSERT_TRUE(runUntil(3, [&] { return agent->state() == WildState::Chase; }));
  run(15, {0, 0, 5.335f});
  EXPECT_LE(player->bites.size(), 1u);
  EXPECT_NE(agent->state(), WildState::Chase);
  EXPECT_NE(agent->state(), WildState::Attack);
}

}  // namespace
}  // namespace prowl::test
