// Collide-and-slide for character capsules: out of penetration first, then along the ground
// (stepping up what the step offset allows), then up or down, recording what was touched.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/physics/BulletBridge.h"
#include "engine/physics/ColliderQueries.h"
#include "engine/physics/ColliderStore.h"

namespace prowl {

class CharacterMover {
 public:
  CharacterMover(ColliderStore& store, BulletBridge& bridge, ColliderQueries& queries);

  // Moves the character by displacement and fills r.move; returns false (the character stays,
  // and is not grounded) when it is switched off or the displacement is not finite. The caller
  // places the collider at its new pose when it moved.
  bool move(ColliderRecord& r, glm::vec3 displacement, float dt);

 private:
  // The first hit of a move, with how far along it lies.
  struct Sweep : SweepHit {
    float distance = 0.0f;
  };
  // One pass of a move. The horizontal pass slides along walls, rides up walkable slopes and
  // treats steeper surfaces as vertical walls so they cannot be climbed; the vertical pass stops
  // on walkable ground or under a ceiling and slides down steep slopes.
  enum class Pass { Horizontal, Vertical };

  void gatherCandidates(ColliderRecord& r, glm::vec3 c, glm::vec3 displacement);
  Sweep sweep(ColliderRecord& r, glm::vec3 from, glm::vec3 delta);
  bool walkable(ColliderRecord& r, const Sweep& s);
  glm::vec3 slide(ColliderRecord& r, glm::vec3 c, glm::vec3 move, Pass pass, std::vector<ControllerHit>& hits,
                  std::uint8_t& flags, bool* blocked);
  glm::vec3 climbStep(ColliderRecord& r, glm::vec3 c, glm::vec3 horizontal, glm::vec3 slid);
  glm::vec3 recover(ColliderRecord& r, glm::vec3 c);

  ColliderStore& store_;
  BulletBridge& bridge_;
  ColliderQueries& queries_;
  // Colliders a move may touch, gathered once per move: heightfields are swept in closed form,
  // everything else through Bullet's convex cast against that object alone.
  std::vector<ColliderRecord*> terrains_;
  std::vector<ColliderRecord*> others_;
  std::vector<ContactPush> pushes_;
  std::vector<ControllerHit> stepHits_;
};

}  // namespace prowl
