// How an image rectangle is drawn: its outline shape (sprites are drawn as simple shapes) and how
// much of it is filled, as UI images fill bars and radial dials.
#pragma once

namespace prowl {

enum class ImageFillMethod { Whole, Horizontal, Vertical, Radial90, Radial180, Radial360 };

struct ImageFill {
  ImageFillMethod method = ImageFillMethod::Whole;
  float amount = 1;  // 0..1
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90 corners: 0 bottom-left,
  // 1 top-left, 2 top-right, 3 bottom-right. Radial180 and Radial360 edges: 0 bottom, 1 left, 2 top,
  // 3 right.
  int origin = 0;
  bool clockwise = true;  // radial fills, as seen on screen
};

// Frame: a rounded outline (panel borders, the keyboard focus). Star, Check and Cross are icons.
enum class ImageShape {
  Rect,
  Rounded,
  Ellipse,
  Ring,
  ArrowLeft,
  ArrowRight,
  ArrowUp,
  ArrowDown,
  Frame,
  Star,
  Check,
  Cross
};

}  // namespace prowl
