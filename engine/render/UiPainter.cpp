// Widget and text painting into the GUI draw list.
#include "engine/render/UiPainter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/FontSet.h"
#include "engine/render/ImageFillShape.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"

namespace prowl {

namespace {

// Paints rectangles, shapes and text into ImGui's background draw list, so painting belongs inside
// an ImGui frame and later calls land over earlier ones. drawImage() writes a fan for a partial
// radial fill and otherwise draws the shape, clipped if a bar fill is partial. drawText() and
// measureText() share TextLayout, so sizes agree when width and wrapping do. clipDepth_ counts the
// clips pushed by callers, so that popping stops at the first of them.
constexpr float kPi = 3.14159265358979f;

ImU32 toImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
ImVec2 im(glm::vec2 v) { return ImVec2(v.x, v.y); }

// Corners round with the size of small shapes (pills, bars) but stay a corner on large panels.
float roundingOf(const Rect& r) { return std::min(std::min(r.width, r.height) * 0.25f, 22.0f); }

}  // namespace

void UiPainter::fillRect(const Rect& rect, const Color& color, float rounding) {
  if (rect.empty() || color.a <= 0) return;
  ImGui::GetBackgroundDrawList()->AddRectFilled(im(rect.min()), im(rect.max()), toImColor(color), rounding);
}

void UiPainter::drawImage(const Rect& rect, const Color& color, const ImageFill& fill, ImageShape shape) {
  if (rect.empty() || color.a <= 0) return;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const ImU32 col = toImColor(color);
  const bool radial = fill.method == ImageFillMethod::Radial90 || fill.method == ImageFillMethod::Radial180 ||
                      fill.method == ImageFillMethod::Radial360;
  const bool bar = fill.method == ImageFillMethod::Horizontal || fill.method == ImageFillMethod::Vertical;
  // Written as a negated test so that a NaN amount also draws nothing.
  if ((bar || radial) && !(fill.amount > 0)) return;
  const bool partial = (bar || radial) && fill.amount < 1;

  // Fans are written straight into the draw list: no anti-aliased seams between their triangles.
  const auto writeFan = [&](const std::vector<glm::vec2>& fan) {
    // Fewer than three points enclose no area, and the triangle count below would drop to zero or
    // less.
    if (fan.size() < 3) return;
    const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
    // All triangles share point 0, so five points give three: (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    const int triangles = int(fan.size()) - 2;
    // Exactly the reserved number of indices and vertices must be written afterwards.
    dl->PrimReserve(triangles * 3, int(fan.size()));
    // Read after PrimReserve, which may start a new vertex offset and reset the index, and before
    // PrimWriteVtx, which advances it.
    const auto base = static_cast<ImDrawIdx>(dl->_VtxCurrentIdx);
    for (int t = 0; t < triangles; ++t) {
      dl->PrimWriteIdx(base);
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + t));
      dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + t));
    }
    for (const auto& p : fan) dl->PrimWriteVtx(im(p), uv, col);
  };

  if (radial && partial) {
    writeFan(shape == ImageShape::Ellipse || shape == ImageShape::Ring ? ImageFillShape::ellipseFan(rect, fill)
                                                                       : ImageFillShape::fan(rect, fill));
    return;
  }
  // A bar cuts the shape to the filled part.
  const Rect area = partial ? ImageFillShape::bar(rect, fill) : rect;
  // The shape below is still laid out over the whole rect, so a half-filled star is cut off rather
  // than squeezed. This clip is popped at the end of the function and is not counted in
  // clipDepth_.
  if (partial) dl->PushClipRect(im(area.min()), im(area.max()), true);
  const ImVec2 a = im(rect.min()), b = im(rect.max());
  const glm::vec2 c = rect.center();
  switch (shape) {
    case ImageShape::Rect:
      dl->AddRectFilled(a, b, col);
      break;
    case ImageShape::Rounded:
      dl->AddRectFilled(a, b, col, roundingOf(rect));
      break;
    case ImageShape::Ellipse:
      writeFan(ImageFillShape::ellipseFan(rect, {}));
      break;
    case ImageShape::Ring: {
      // The stroke is centred on its path, so the path shrinks by half the thickness each side. A
      // 100 x 50 rect gives thickness 6 and a horizontal radius of 47, and the stroke's outer edge
      // reaches 50.
      const float thickness = std::max(1.5f, std::min(rect.width, rect.height) * 0.12f);
      std::vector<ImVec2> points;
      for (int i = 0; i < 48; ++i) {
        const float t = 2 * kPi * float(i) / 48;
        points.emplace_back(c.x + std::cos(t) * (rect.width - thickness) * 0.5f,
                            c.y + std::sin(t) * (rect.height - thickness) * 0.5f);
      }
      dl->AddPolyline(points.data(), int(points.size()), col, ImDrawFlags_Closed, thickness);
      break;
    }
    case ImageShape::ArrowLeft:
      // The points of all four arrows run clockwise on screen, the order ImGui's anti-aliased
      // edges depend on.
      dl->AddTriangleFilled(ImVec2(a.x, c.y), ImVec2(b.x, a.y), b, col);
      break;
    case ImageShape::ArrowRight:
      dl->AddTriangleFilled(a, ImVec2(b.x, c.y), ImVec2(a.x, b.y), col);
      break;
    case ImageShape::ArrowUp:
      dl->AddTriangleFilled(ImVec2(c.x, a.y), b, ImVec2(a.x, b.y), col);
      break;
    case ImageShape::ArrowDown:
      dl->AddTriangleFilled(a, ImVec2(b.x, a.y), ImVec2(c.x, b.y), col);
      break;
    case ImageShape::Frame: {
      // A line of the same weight around a button or a whole panel, following the rounded corners.
      const float thickness = std::clamp(std::min(rect.width, rect.height) * 0.04f, 2.0f, 3.5f);
      // Half the thickness inwards keeps the stroke inside the rect. At 200 x 60 the thickness is
      // 2.4, the inset 1.2 and the path's rounding 15 - 1.2 = 13.8, so the outer corner keeps its
      // radius of 15.
      const float inset = thickness * 0.5f;
      dl->AddRect(ImVec2(a.x + inset, a.y + inset), ImVec2(b.x - inset, b.y - inset), col,
                  std::max(0.0f, roundingOf(rect) - inset), 0, thickness);
      break;
    }
    case ImageShape::Star: {
      // Five triangles from the centre to each point, over the inner pentagon.
      const float outer = std::min(rect.width, rect.height) * 0.5f, inner = outer * 0.45f;
      ImVec2 p[10];
      for (int i = 0; i < 10; ++i) {
        // Starts at -90 degrees, which is up because y grows downwards, and steps by 36 degrees.
        // Even points are tips, odd ones the notches between them.
        const float t = -kPi / 2 + kPi * float(i) / 5;
        const float r = i % 2 == 0 ? outer : inner;
        p[i] = ImVec2(c.x + std::cos(t) * r, c.y + std::sin(t) * r);
      }
      // A star is not convex, so it is filled as triangles around its centre; the modulo joins the
      // last point to the first.
      for (int i = 0; i < 10; ++i) dl->AddTriangleFilled(ImVec2(c.x, c.y), p[i], p[(i + 1) % 10], col);
      break;
    }
    case ImageShape::Check: {
      const float w = rect.width, h = rect.height;
      const ImVec2 pts[] = {ImVec2(a.x + w * 0.12f, a.y + h * 0.55f), ImVec2(a.x + w * 0.4f, a.y + h * 0.82f),
                            ImVec2(a.x + w * 0.88f, a.y + h * 0.2f)};
      dl->AddPolyline(pts, 3, col, 0, std::max(2.0f, std::min(w, h) * 0.16f));
      break;
    }
    case ImageShape::Cross: {
      const float t = std::max(2.0f, std::min(rect.width, rect.height) * 0.16f);
      // A line's end corners reach at most half its thickness past the end point, so an inset of
      // 0.7 keeps them within the rect.
      const float m = t * 0.7f;
      dl->AddLine(ImVec2(a.x + m, a.y + m), ImVec2(b.x - m, b.y - m), col, t);
      dl->AddLine(ImVec2(b.x - m, a.y + m), ImVec2(a.x + m, b.y - m), col, t);
      break;
    }
  }
  if (partial) dl->PopClipRect();
}

void UiPainter::drawText(const Rect& rect, std::string_view text, const TextStyle& style) {
  if (text.empty()) return;
  const TextLayout layout(text, style, fonts_, rect.width, style.wrap);
  const float total = layout.height();
  // The offsets below go negative for text taller than the rect: 140 in a height of 100 starts 20
  // above it when centred.
  float y = rect.y;
  if (style.alignY == TextAlignY::Middle) y += (rect.height - total) * 0.5f;
  if (style.alignY == TextAlignY::Bottom) y += rect.height - total;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  for (const auto& line : layout.lines()) {
    float x = rect.x;
    if (style.alignX == TextAlignX::Center) x += (rect.width - line.width) * 0.5f;
    if (style.alignX == TextAlignX::Right) x += rect.width - line.width;
    // Pieces share a baseline; the line's box is centred on its glyphs' height.
    const float lineTop = y + (line.height - line.height / std::max(0.01f, style.lineSpacing)) * 0.5f;
    // Line height includes the spacing factor. At height 30 and spacing 1.5 the unspaced height is
    // 20, so lineTop lies 5 below y.
    for (const auto& p : line.pieces) {
      // Scaled as TextLayout scales line.ascent, so a smaller run moves down by the difference and
      // sits on the same baseline.
      const float ascent = p.font->Ascent * (p.size / p.font->FontSize);
      const ImVec2 pos(std::round(x + p.x), std::round(lineTop + line.ascent - ascent));
      dl->AddText(p.font, p.size, pos, p.color, p.begin, p.end);
    }
    y += line.height;
  }
}

glm::vec2 UiPainter::measureText(std::string_view text, const TextStyle& style, float wrapWidth) const {
  if (text.empty()) return {0, 0};
  // Without a positive wrapWidth the text is measured on unbroken lines.
  const TextLayout layout(text, style, fonts_, wrapWidth, style.wrap && wrapWidth > 0);
  return {layout.width(), layout.height()};
}

void UiPainter::pushClip(const Rect& rect) {
  // The maximum turns a negative size into an empty clip instead of an inverted one. The last
  // argument intersects with the current clip, so a nested clip can only narrow it.
  ImGui::GetBackgroundDrawList()->PushClipRect(im(rect.min()), im(glm::max(rect.min(), rect.max())), true);
  ++clipDepth_;
}

void UiPainter::popClip() {
  // An unmatched pop is ignored; otherwise it would remove a clip that pushClip() did not add.
  if (clipDepth_ == 0) return;
  ImGui::GetBackgroundDrawList()->PopClipRect();
  --clipDepth_;
}

// Closes whatever clips callers left open, so they do not carry over to later painting.
void UiPainter::popAllClips() {
  while (clipDepth_ > 0) popClip();
}

}  // namespace prowl
