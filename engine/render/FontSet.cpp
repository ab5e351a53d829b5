// Font loading into the GUI atlas.
#include "engine/render/FontSet.h"

#include <imgui.h>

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
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2013, 0x2014, 0x2018, 0x201D, 0x2022, 0x2022, 0x2026,
                                    0x2026, 0x20AC, 0x20AC, 0x2190, 0x2193, 0x2713, 0x2717, 0};
  const auto add = [&](const std::filesystem::path& file, float px) {
    ImFontConfig config;
    config.OversampleH = px <= 24 ? 2 : 1;
    config.OversampleV = 1;
    config.PixelSnapH = px <= 24;
    ImFont* f = io.Fonts->AddFontFromFileTTF(file.string().c_str(), px, &config, kRanges);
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
  io.Fonts->TexDesiredWidth = 4096;
  if (!io.Fonts->Build()) throw std::runtime_error("the font atlas cannot be built");
}

ImFont* FontSet::pick(float size, bool bold, bool italic) const {
  const auto& list = bold && !bold_.empty() ? bold_ : italic && !italic_.empty() ? italic_ : regular_;
  for (const auto& [px, font] : list) {
    if (px >= size * 0.95f) return font;
  }
  return list.back().second;
}

}  // namespace prowl
