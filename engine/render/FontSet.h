// The GUI fonts: regular, bold and italic faces baked at a few pixel sizes into one atlas, and the
// pick of the face nearest a wanted size.
#pragma once

#include <filesystem>
#include <string_view>
#include <utility>
#include <vector>

struct ImFont;

namespace prowl {

struct RendererOptions;

class FontSet {
 public:
  // Adds the faces to the current GUI context's atlas and builds it. Throws std::runtime_error
  // when the regular face is missing or a file cannot be read; bold and italic are optional.
  void load(const RendererOptions& options);

  // The face for text of `size` pixels: the smallest baked size that is not much smaller, or the
  // largest, or a smaller one when that face lacks a glyph of `text`. Bold wins over italic: there
  // is no bold italic face.
  ImFont* pick(float size, bool bold, bool italic, std::string_view text = {}) const;
  ImFont* smallest() const { return regular_.front().second; }

 private:
  std::vector<std::pair<float, ImFont*>> regular_;  // by pixel size, ascending
  std::vector<std::pair<float, ImFont*>> bold_;
  std::vector<std::pair<float, ImFont*>> italic_;
};

}  // namespace prowl
