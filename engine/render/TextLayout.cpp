// Greedy word wrap over styled runs.
#include "engine/render/TextLayout.h"

#include <algorithm>
#include <cfloat>

#include "engine/render/FontSet.h"
#include "engine/render/Renderer.h"

namespace prowl {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// The start of the next UTF-8 character (continuation bytes are 10xxxxxx).
const char* nextChar(const char* p, const char* end) {
  ++p;
  while (p < end && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) ++p;
  return p;
}

ImU32 toImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

std::vector<TextRun> runsFor(std::string_view text, const TextStyle& style) {
  TextRun base;
  base.color = style.color;
  base.size = std::max(1.0f, style.size);
  base.bold = style.bold;
  base.italic = style.italic;
  auto runs = RichText::parse(text, base, style.richText);
  if (style.richText && style.markupScale != 1) {
    // sizes from tags are in the caller's units; the base size is already in pixels
    for (auto& r : runs) {
      if (r.size != base.size) r.size *= style.markupScale;
    }
  }
  return runs;
}

}  // namespace

TextLayout::TextLayout(std::string_view text, const TextStyle& style, const FontSet& fonts, float maxWidth, bool wrap)
    : runs_(runsFor(text, style)), lines_(1) {
  const float lineSpacing = style.lineSpacing;
  float x = 0;
  const auto finish = [&](TextLine& line) {
    // trailing spaces take no room at the end of a line, so alignment stays true
    while (!line.pieces.empty() && isSpace(*line.pieces.back().begin)) {
      x -= line.pieces.back().width;
      line.pieces.pop_back();
    }
    line.width = std::max(0.0f, x);
  };
  const auto newLine = [&](float size) {
    finish(lines_.back());
    lines_.emplace_back();
    lines_.back().height = size * lineSpacing;
    x = 0;
  };
  lines_.back().height = (runs_.empty() ? style.size : runs_.front().size) * lineSpacing;
  for (const auto& run : runs_) {
    ImFont* font = fonts.pick(run.size, run.bold, run.italic, run.text);
    const ImU32 color = toImColor(run.color);
    const char* p = run.text.data();
    const char* end = p + run.text.size();
    while (p < end) {
      if (*p == '\n') {
        newLine(run.size);
        ++p;
        continue;
      }
      const char* q = p;
      const bool space = isSpace(*p);
      while (q < end && *q != '\n' && isSpace(*q) == space) ++q;
      float w = font->CalcTextSizeA(run.size, FLT_MAX, 0, p, q).x;
      if (space && x == 0 && lines_.size() > 1 && lines_.back().pieces.empty()) {
        p = q;  // a wrapped line does not start with the space it broke at
        continue;
      }
      if (wrap && !space && x > 0 && x + w > maxWidth) newLine(run.size);
      if (wrap && !space && w > maxWidth && maxWidth > 0) {
        // A word longer than the line is broken between characters.
        const char* cut = p;
        float cw = 0;
        while (cut < q) {
          const char* next = nextChar(cut, q);
          const float gw = font->CalcTextSizeA(run.size, FLT_MAX, 0, cut, next).x;
          if (cw + gw > maxWidth - x && cut > p) break;
          cw += gw;
          cut = next;
        }
        q = cut;
        w = font->CalcTextSizeA(run.size, FLT_MAX, 0, p, q).x;
      }
      TextLine& line = lines_.back();
      line.pieces.push_back({p, q, font, run.size, color, x, w});
      line.height = std::max(line.height, run.size * lineSpacing);
      line.ascent = std::max(line.ascent, font->Ascent * (run.size / font->FontSize));
      x += w;
      p = q;
      if (wrap && q < end && !isSpace(*q) && *q != '\n' && x >= maxWidth && maxWidth > 0) newLine(run.size);
    }
  }
  finish(lines_.back());
}

float TextLayout::height() const {
  float total = 0;
  for (const auto& l : lines_) total += l.height;
  return total;
}

float TextLayout::width() const {
  float w = 0;
  for (const auto& l : lines_) w = std::max(w, l.width);
  return w;
}

}  // namespace prowl
