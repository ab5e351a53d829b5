// A cut-scene's scripted run: on its cue the animal runs to a target point on its navigation agent
// and drops its running pose once it has arrived.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Animator;
class GameObject;
class NavMeshAgent;
class Transform;

class TigerMovementCutScene : public Behaviour {
 public:
  static void describe(TypeBuilder<TigerMovementCutScene>& t);

  Ref<GameObject> player;
  Ref<Transform> target;

  // The cue, called by the cut-scene's timeline.
  void StartRuning();

 protected:
  void onStart() override;
  void update() override;

 private:
  Ref<Animator> anim;
  Ref<NavMeshAgent> agent;
};

}  // namespace prowl
