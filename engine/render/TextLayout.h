// Lays styled text out in lines: rich-text runs, greedy word wrap, words longer than a line broken
// between characters, and the size of the result. No drawing here.
#pragma once

#include <imgui.h>

#include <string_view>
#include <vector>

#include "engine/render/RichText.h"

namespace prowl {

class FontSet;
struct TextStyle;

struct TextPiece {
  const char* begin;
  const char* end;
  ImFont* font;
  float size;
  ImU32 color;
  float x;
  float width;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0;
  float height = 0;
  float ascent = 0;
};

class TextLayout {
 public:
  // maxWidth <= 0 or !wrap lays the text on unbroken lines. The pieces point into runs().
  TextLayout(std::string_view text, const TextStyle& style, const FontSet& fonts, float maxWidth, bool wrap);
  TextLayout(const TextLayout&) = delete;  // the pieces point into this object's runs
  TextLayout& operator=(const TextLayout&) = delete;

  const std::vector<TextLine>& lines() const { return lines_; }
  float height() const;
  float width() const;  // of the widest line

 private:
  std::vector<TextRun> runs_;
  std::vector<TextLine> lines_;
};

}  // namespace prowl
