// The level selection panel: one button per mission level in a horizontal strip, open up to the
// stored progress and locked beyond it; an open level is stored as the one to play and started.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Button;
class ScrollRect;
class Slider;
class Text;

class LevelSelectionScript : public Behaviour {
 public:
  static void describe(TypeBuilder<LevelSelectionScript>& t);

  Ref<ScrollRect> scroll;
  // In level order; child 0 of each is its lock overlay, an optional child 1 its completed mark.
  std::vector<Ref<Button>> levelButton;
  Ref<GameObject> previousPanel;
  Ref<GameObject> lockLevelPanel;
  Ref<GameObject> loadingpanel;
  Ref<Slider> loadingbar;  // 0..100
  Ref<Text> loadingPercentageText;
  float timeToLoad = 0;

  void LoadLevel(int levelName);
  void OkButtonClick();
  void BackButton();
  void NextButtonFunction();
  void OpenURL(std::string url);
  void DoLoadingAnimation(GameObject* gameObjectToActivate);
  void unlockLevels(int num);
  void HidelevelNo();
  Sequence WaitForLoading(Ref<GameObject> objectToActivate);
  Sequence Wait(std::string levelname);

 protected:
  void onEnable() override;
  void fixedUpdate() override;

 private:
  void showCompleted(int num);

  int unlockLevelNum = 0;
};

}  // namespace prowl
