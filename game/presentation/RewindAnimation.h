// An OK button's close: plays the opening tween of the panel's first child backwards, then hides
// the panel.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class TweenAnimation;

class RewindAnimation : public Behaviour {
 public:
  static void describe(TypeBuilder<RewindAnimation>& t);

  bool playSound = false;

  void OkButtonFun();

 protected:
  void onStart() override;

 private:
  Sequence HideAfterRewind();

  Ref<TweenAnimation> childTween;
  float length = 0;
};

}  // namespace prowl
