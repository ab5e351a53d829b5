// The two timed sequences every menu controller shares: the panel transition behind the loading
// overlay, and a scene load that fills the overlay's bar, plus the number format of their labels.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace prowl {

class Engine;
class Slider;
class Text;

class MenuLoading {
 public:
  // Which of the two panels of a transition changes first when the bar is full.
  enum class Order { OwnPanelFirst, TargetFirst };

  // Bar to 0, tweened to its maximum over `timeToLoad` (whole numbers), then after `timeToLoad`
  // seconds of scaled time `ownPanel` and `target` swap and `loadingPanel` goes away.
  static Sequence panelTransition(Engine& engine, Ref<Slider> bar, float timeToLoad, Ref<GameObject> ownPanel,
                                  Ref<GameObject> target, Ref<GameObject> loadingPanel, Order order);

  // Loads `scene` in the background; until it is done the bar shows progress × 112 truncated (the
  // data-ready 0.9 fills a 0..100 bar) and the label " N%", refreshed every half second.
  static Sequence loadScene(Engine& engine, std::string scene, Ref<Slider> bar, Ref<Text> label);

  // The percentage label of a physics step: " N %".
  static std::string percentLabel(float barValue);

  // The shortest decimal form of a float: 45 reads "45", 12.5 reads "12.5".
  static std::string generalNumber(float value);

  static constexpr float kLoadingBarScale = 112.0f;
  static constexpr float kLoadRefresh = 0.5f;
};

}  // namespace prowl
