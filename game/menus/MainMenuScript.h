// The main menu panel's controller: the coin balance on screen, Play into the menu flow, quit with
// a confirmation, the settings, a rewarded ad that pays coins, the privacy dialog and link buttons.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;
class Text;

class MainMenuScript : public Behaviour {
 public:
  static void describe(TypeBuilder<MainMenuScript>& t);

  Ref<GameObject> nextPanel;
  Ref<GameObject> exitpanel;
  Ref<GameObject> settingspanel;
  Ref<GameObject> loadingpanel;
  Ref<Slider> loadingbar;
  Ref<Text> loadingPercentageText;
  Ref<Text> totalEarningTxt;
  float timeToLoad = 0;

  void PlayButton();
  void Exitbtn();
  void YesButton();
  void NoButton();
  void SettingsButton();
  void OpenPrivacyPolicy();
  void OpenURL(std::string url);
  void showadd();
  void GiveReward();
  void ShowInterstitialAds();
  void DoLoadingAnimation(GameObject* gameObjectToActivate);
  Sequence WaitForLoading(Ref<GameObject> objectToActivate);

  static constexpr int kRewardCoins = 100;

 protected:
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void update() override;
  void fixedUpdate() override;

 private:
  void keepScreenAwake();

  int rewardListener_ = 0;
};

}  // namespace prowl
