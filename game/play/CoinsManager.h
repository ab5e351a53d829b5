// The coin flight of the results panel: a pool of coin objects made at creation, flown from a
// source to a target with scattered starts and flight times, and returned to the pool on landing.
#pragma once

#include <deque>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/tween/Ease.h"

namespace prowl {

class CoinsManager : public Behaviour {
 public:
  static void describe(TypeBuilder<CoinsManager>& t);

  static inline Ref<CoinsManager> instance;

  // Coins launched per flight; only as many as are idle fly.
  int amount = 0;

  // Launches one flight; coins land at `target` and go back to the pool.
  void AddCoins(glm::vec3 source, glm::vec3 target);

  std::size_t idleCoins() const { return coinsQueue.size(); }

 protected:
  void awake() override;

 private:
  // The coin object copied into the pool: a template object of the scene.
  Ref<GameObject> animatedCoinPrefab;
  int maxCoins = 0;
  std::deque<Ref<GameObject>> coinsQueue;
  float minAnimDuration = 0.6f;
  float maxAnimDuration = 1.0f;
  Ease easeType = Ease::OutQuad;
  float spread = 0;  // half-width of the horizontal scatter of the start points
};

}  // namespace prowl
