// Scrolls the texture of the surface on its object with game time (running water, drifting mist).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Water;

class UVOffset : public Behaviour {
 public:
  static void describe(TypeBuilder<UVOffset>& t);

  float scrollSpeed = 0.5f;  // texture offset per second of game time
  // True scrolls along the texture's first axis, false along its second.
  bool scrollY = true;

 protected:
  void onStart() override;
  void update() override;

 private:
  Ref<Water> renderer;
};

}  // namespace prowl
