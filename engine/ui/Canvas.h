// The root of a widget tree drawn over the world and covering the whole window (the reference
// frame scaled to it, see ReferenceFrame). Canvases draw in ascending sorting order (later on top);
// a canvas under another canvas is part of that one's tree.
#pragma once

#include <glm/vec2.hpp>

#include "engine/core/Behaviour.h"
#include "engine/input/ReferenceFrame.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Canvas : public Behaviour {
 public:
  static void describe(TypeBuilder<Canvas>& t);

  int sortingOrder = 0;

  // The canvas units the window spans, as of the last layout.
  glm::vec2 size() const { return size_; }

 protected:
  void onEnable() override;
  void onDisable() override;

 private:
  friend class UiLayout;
  glm::vec2 size_ = ReferenceFrame::kSize;
};

}  // namespace prowl
