// Font loading into the GUI atlas.
#include "engine/render/FontSet.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <stdexcept>
#include <string>

#include "engine/render/Renderer.h"

namespace prowl {

void FontSet::load(const RendererOptions& options) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(options.font, ec)) {
    throw std::runtime_error("font file " + options.font.string() +
                             " is missing (the fonts-dejavu-core package provides it)");
  }
  ImGuiIO& io = ImGui::GetIO();
  // Small faces carry Latin-1 and the typographic marks; the large ones, which take most of the
  // atlas, carry ASCII and the marks, and text they cannot show falls back to a smaller face.
  static const ImWchar kFull[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022, 0x2026,
                                  0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2717, 0};
  static const ImWchar kLarge[] = {0x0020, 0x007E, 0x00B0, 0x00B0, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022,
                                   0x2026, 0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2717, 0};
  const auto add = [&](const std::filesystem::path& file, float px) {
    ImFontConfig config;
    config.OversampleH = px <= 24 ? 2 : 1;
    config.OversampleV = 1;
    config.PixelSnapH = px <= 24;
    ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), px, &config, px > 40 ? kLarge : kFull);
    if (!f) throw std::runtime_error("font file " + file.string() + " cannot be read");
    return f;
  };
  for (float px : {16.0f, 32.0f, 64.0f, 128.0f}) regular_.emplace_back(px, add(options.font, px));
  if (std::filesystem::is_regular_file(options.boldFont, ec)) {
    for (float px : {32.0f, 64.0f}) bold_.emplace_back(px, add(options.boldFont, px));
  }
  if (std::filesystem::is_regular_file(options.italicFont, ec)) {
    for (float px : {32.0f, 64.0f}) italic_.emplace_back(px, add(options.italicFont, px));
  }
  io.FontDefault = regular_.front().second;
  // The atlas takes the width its glyphs need (a forced 4096 left most of it empty).
  io.Fonts->TexDesiredWidth = 0;
  if (!io.Fonts->Build()) throw std::runtime_error("the font atlas cannot be built");
}

namespace {

// Whether every character of the UTF-8 text has a glyph of its own in the face.
bool covers(const ImFont* font, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    unsigned int c = 0;
    const int n = ImTextCharFromUtf8(&c, p, end);
    if (n <= 0) break;
    p += n;
    if (c >= 0x20 && !const_cast<ImFont*>(font)->FindGlyphNoFallback(ImWchar(c))) return false;
  }
  return true;
}

}  // namespace

ImFont* FontSet::pick(float size, bool bold, bool italic, std::string_view text) const {
  const auto& list = bold && !bold_.empty() ? bold_ : italic && !italic_.empty() ? italic_ : regular_;
  std::size_t k = 0;
  while (k + 1 < list.size() && list[k].first < size * 0.95f) ++k;
  // Step down to a face that has every glyph; the smallest faces have them all.
  while (k > 0 && !covers(list[k].second, text)) --k;
  return list[k].second;
}

}  // namespace prowl
