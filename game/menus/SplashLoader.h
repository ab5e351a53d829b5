// The splash scene's behaviour: asks the ad facade to get ads ready, makes sure a volume is
// stored, and two seconds later loads the next scene of the build order behind a progress bar.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;
class Text;

class SplashLoader : public Behaviour {
 public:
  static void describe(TypeBuilder<SplashLoader>& t);

  Ref<GameObject> LoadingPanel;
  Ref<Slider> loadingbar;  // read as 0..100
  Ref<Text> loadingtext;

  Sequence LoadMainMenu();

  static constexpr float kSplashTime = 2.0f;

 protected:
  void onStart() override;

 private:
  void requestAds(bool withBanner);

  bool isSoundPreferenceClear = true;
};

}  // namespace prowl
