// Closes a panel by playing its opening tweens ("scale", then "fade") backwards, then hides it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class TweenAnimation;

class PanelFadeInOut : public Behaviour {
 public:
  static void describe(TypeBuilder<PanelFadeInOut>& t);

  void OpenPanel() {}
  void ClosePanel();

 protected:
  void onEnable() override;

 private:
  Sequence HideAfterClose();

  Ref<TweenAnimation> tween;
  float length = 0;
};

}  // namespace prowl
