// A timed loading overlay: each time it shows, its bar fills from 0 to 100 over two seconds of game
// time with the number beside it, then the overlay hides itself.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "packages/tween/TweenHandle.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Slider;
class Text;

class LoadingScript : public Behaviour {
 public:
  static void describe(TypeBuilder<LoadingScript>& t);

  Ref<Slider> loadingbar;  // range 0 to 100
  Ref<Text> loadingtext;

  static constexpr float kFillTime = 2.0f;

 protected:
  void onEnable() override;
  void update() override;

 private:
  TweenHandle fill_;
};

}  // namespace prowl
