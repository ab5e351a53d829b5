// Shows a health bar's slider in the world: a fill model that shrinks toward the bar's left end and
// takes the colour the health bar gives its fill image.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Image;
class ModelRenderer;
class Slider;

class WorldHealthBar : public Behaviour {
 public:
  static void describe(TypeBuilder<WorldHealthBar>& t);

  Ref<Slider> slider;
  Ref<Image> filler;
  Ref<ModelRenderer> fill;  // a child whose local x scale is the full bar's width

 protected:
  void onStart() override;
  void lateUpdate() override;

 private:
  float width_ = 1;
  float shown_ = -1;  // the fraction last laid out
};

}  // namespace prowl
