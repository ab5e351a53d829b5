// The coin flight of the results panel.
#include "game/play/CoinsManager.h"

#include "engine/core/Engine.h"
#include "game/presentation/AudioScript.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Flies coins from one point to another out of a pool built once. The copies are made inactive
// when this object awakes and wait in a queue; a launch takes coins from the front, and each one
// that lands is hidden and put at the back. The queue therefore holds the idle coins, and its
// length limits how many the next launch can send.
void CoinsManager::describe(TypeBuilder<CoinsManager>& t) {
  using C = CoinsManager;
  t.name("CoinsManager");
  t.field("animatedCoinPrefab", &C::animatedCoinPrefab);
  t.field("maxCoins", &C::maxCoins);
  t.field("amount", &C::amount);
  t.field("minAnimDuration", &C::minAnimDuration);
  t.field("maxAnimDuration", &C::maxAnimDuration);
  t.field("easeType", &C::easeType);
  t.field("spread", &C::spread);
  t.property("idleCoins", &C::idleCoins);
  t.op("AddCoins", [](C& self, glm::vec3 source, glm::vec3 target) { self.AddCoins(source, target); });
  t.check([](C& self, const ReadContext& where) {
    // A pool of 0 is allowed and needs no coin to copy.
    if (self.maxCoins > 0 && !self.animatedCoinPrefab) where.at("animatedCoinPrefab").fail("the coin object to copy");
    if (self.maxCoins < 0) where.at("maxCoins").fail("a pool size of 0 or more");
    if (self.minAnimDuration > self.maxAnimDuration)
      where.at("minAnimDuration").fail("a shortest flight time no longer than maxAnimDuration");
  });
}

void CoinsManager::awake() {
  instance = this;
  for (int i = 0; i < maxCoins; ++i) {
    GameObject& coin = world().instantiate(*animatedCoinPrefab, &transform());
    coin.setActive(false);
    coinsQueue.push_back(&coin);
  }
}

void CoinsManager::AddCoins(glm::vec3 source, glm::vec3 target) {
  for (int i = 0; i < amount; ++i) {
    // No new coins are made during play. With an amount of 10 and 6 idle coins, six fly and the
    // remaining four rounds do nothing.
    if (coinsQueue.empty()) continue;
    Ref<GameObject> coin = coinsQueue.front();
    coinsQueue.pop_front();
    if (!coin) continue;  // destroyed by someone else: the pool is one smaller
    coin->setActive(true);
    // The scatter is along x alone: a spread of 2 starts coins between 2 left and 2 right of the
    // source.
    coin->transform().setPosition(source + glm::vec3(engine().random().range(-spread, spread), 0, 0));
    const float duration = engine().random().range(minAnimDuration, maxAnimDuration);
    AudioScript::playIfPresent(&AudioScript::PlayMovingCoinSound);
    engine()
        .require<TweenSystem>()
        .move(coin->transform(), target, duration)
        .setEase(easeType)
        .onComplete([this, coin] {
          // The callback holds a reference of its own, and a coin destroyed in flight is not put
          // back.
          if (!coin) return;
          // Hidden before it is queued, so that coins waiting in the pool are out of sight.
          coin->setActive(false);
          coinsQueue.push_back(coin);
        });
  }
}

}  // namespace prowl
