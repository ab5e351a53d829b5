// The mode selection panel's controller: free mode, mission mode (on to level selection) or a special
// hunt, which opens once level 10 is open. The chosen mode is a static that the gameplay scene reads
// at set-up and that outlives every scene load (but not a restart of the program).
#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

class Slider;
class Text;

class ModeSelectionScript : public Behaviour {
 public:
  static void describe(TypeBuilder<ModeSelectionScript>& t);

  // 0 none chosen yet, 1 free mode, 2 mission mode, 3..6 the four special hunts.
  static inline int32_t modeno = 0;

  Ref<GameObject> previouspanel;
  Ref<GameObject> NextPanel;
  Ref<GameObject> specialmodepanel;
  Ref<GameObject> specialmodeLock;
  Ref<GameObject> loadingPanel;
  Ref<Slider> loadingbar;  // 0..100
  Ref<Text> loadingtext;
  float timetoload = 0;

  void SelectTheMode(int m_modeno);
  void Specialmode();
  void BackButtonFun();
  void DoLoadingAnimation(GameObject* obj);
  Sequence waitforloading(Ref<GameObject> obj);
  Sequence Loadgameplay();

  static constexpr int kMissionMode = 2;

 protected:
  void onEnable() override;
  void fixedUpdate() override;
};

}  // namespace prowl
