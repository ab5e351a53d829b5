// One thing the window draws for the widgets, in draw order (later on top). Geometry is in window
// pixels (origin top-left, y down); colours already carry canvas-group opacity and control tints.
// Text and sprite views point into the widgets and are valid until the next frame's update.
#pragma once

#include <string_view>

#include "engine/core/Color.h"
#include "engine/input/Rect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace prowl {

enum class UiDrawKind { Image, Text };

struct UiDrawItem {
  UiDrawKind kind = UiDrawKind::Image;
  Rect rect;
  Rect clip;  // draw only inside
  Color color;
  // Images
  std::string_view sprite;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Texts
  std::string_view text;
  float fontSize = 0;  // window pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  FontStyle fontStyle = FontStyle::Normal;
  bool richText = false;
};

}  // namespace prowl
