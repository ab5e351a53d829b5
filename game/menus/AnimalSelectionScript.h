// The animal roster panel's controller: steps through the roster's models with two arrows, shows
// each one's speed and power bars and its price, buys locked animals with the coin balance, pays
// coins for a rewarded ad and confirms an owned animal as the one to play.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;
class Store;
class Text;
class lionSpac;

class AnimalSelectionScript : public Behaviour {
 public:
  static void describe(TypeBuilder<AnimalSelectionScript>& t);

  std::vector<Ref<Transform>> Animals;  // in roster order
  std::vector<int> prices;              // coins, parallel to Animals
  int AnimalIndex = 0;
  Ref<GameObject> cam;
  glm::vec3 cameraOffset{0, 0, 0};
  Ref<Slider> power_bar;
  Ref<Slider> speed_bar;
  Ref<Text> Cashtext;
  Ref<Text> TotalEarning;
  Ref<Text> animalName;  // optional: the name of the animal on show (its object's name)
  Ref<GameObject> pricetag;
  Ref<GameObject> buyButton;
  Ref<GameObject> nextButton;
  Ref<GameObject> leftArrow;
  Ref<GameObject> rightArrow;
  Ref<GameObject> unlockPanel;
  Ref<GameObject> insufficientCashPanel;
  Ref<GameObject> purchaseSuccesfulpanel;
  Ref<GameObject> freeCashPanel;
  Ref<GameObject> mainMenupanel;
  Ref<GameObject> NextSelectionPanel;
  Ref<GameObject> loadingPanel;
  Ref<Slider> loadingBar;
  Ref<Text> loadingPercentageText;
  float timeToLoad = 0;

  void LeftButtonFun();
  void RightButtonFun();
  void BuyButton();
  void Next();
  void UnlockPanelYesButton();
  void NO();
  void OK();
  void OpenFreeCashPanel();
  void RewardedAdVideo();
  void Showadd();
  void GiveReward();
  void UnlockcharacteronRewardedAdComplete();
  void Back();
  void OpenURL(std::string url);
  void DoLoadingAnimation(GameObject* gameObjectToActivate);
  void CheckLocks();
  void checkSpecs();
  Sequence WaitForLoading(Ref<GameObject> objectToActivate);

  bool isOwned(int index) const;
  // Moves `cam` one frame of `dt` toward its place before roster animal `index` (kept in range).
  void moveCameraToward(int index, float dt);
  // The stat holder of a roster animal: on its model or the nearest parent; null if none.
  static lionSpac* statsOf(const Transform& animal);

  static constexpr int kRewardCoins = 100;
  static constexpr float kStatTweenSeconds = 1;
  static constexpr float kPriceTweenSeconds = 2;
  static constexpr float kCameraFollowRate = 5;
  static constexpr float kCameraBackOff = 0.4f;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void fixedUpdate() override;

 private:
  Store& store() const;
  bool hasAnimal() const { return AnimalIndex >= 0 && AnimalIndex < static_cast<int>(Animals.size()); }
  int priceOnShow() const;
  void showPrice();

  int rewardListener_ = 0;
};

}  // namespace prowl
