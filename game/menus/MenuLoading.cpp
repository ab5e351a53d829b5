// The menus' panel transition and scene load with a loading bar.
#include "game/menus/MenuLoading.h"

#include <charconv>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Provides the two waits behind the loading overlay: a panel swap whose bar is only a timed tween,
// and a scene load whose bar follows real progress. The controllers start both as coroutines. Refs
// and the scene name are taken by value so they last across the waits, while the engine is a
// reference and must outlive them.
Sequence MenuLoading::panelTransition(Engine& engine, Ref<Slider> bar, float timeToLoad, Ref<GameObject> ownPanel,
                                      Ref<GameObject> target, Ref<GameObject> loadingPanel, Order order) {
  bar->setValue(0);
  engine.require<TweenSystem>().value(*bar, bar->maxValue(), timeToLoad).setSnapping();
  co_await seconds(timeToLoad);
  if (order == Order::OwnPanelFirst) {
    ownPanel->setActive(false);
    target->setActive(true);
  } else {
    target->setActive(true);
    ownPanel->setActive(false);
  }
  loadingPanel->setActive(false);
}

Sequence MenuLoading::loadScene(Engine& engine, std::string scene, Ref<Slider> bar, Ref<Text> label) {
  // Tested before the bar is touched: an unknown name is logged and the sequence ends there.
  if (!engine.scenes().exists(scene)) {
    engine.log().error("Menus: there is no scene \"" + scene + "\" to load");
    co_return;
  }
  const std::shared_ptr<AsyncLoad> load = engine.scenes().loadAsync(scene);
  while (!load->isDone) {
    // A progress of 0.45 gives 50.4 and shows 50; 0.9 gives 100.8 and shows 100.
    bar->setValue(std::trunc(load->progress * kLoadingBarScale));
    label->text = " " + generalNumber(bar->value()) + "%";
    co_await seconds(kLoadRefresh);
  }
}

std::string MenuLoading::percentLabel(float barValue) { return " " + generalNumber(barValue) + " %"; }

std::string MenuLoading::generalNumber(float value) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating zero, so the end comes from result.ptr.
  return std::string(buf, result.ptr);
}

}  // namespace prowl
