// Splits text with markup into styled runs: <b>, <i>, <color=#rrggbb[aa]> or <color=red>,
// <size=N> and their closing tags, nested. A tag that is not understood stays as literal text,
// so a stray '<' in a message is shown rather than lost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace prowl {

struct TextRun {
  std::string text;
  Color color;
  float size = 0;
  bool bold = false;
  bool italic = false;
};

class RichText {
 public:
  // Runs in order; neighbouring runs of the same style are merged. Without markup, one run.
  static std::vector<TextRun> parse(std::string_view text, const TextRun& base, bool markup);
};

}  // namespace prowl
