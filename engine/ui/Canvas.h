// The root of a widget tree drawn over the world and covering the reference frame. Canvases draw in
// ascending sorting order (later on top); a canvas under another canvas is part of that one's tree.
#pragma once

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Canvas : public Behaviour {
 public:
  static void describe(TypeBuilder<Canvas>& t);

  int sortingOrder = 0;

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace prowl
