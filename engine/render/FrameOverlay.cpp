// Frame statistics and the overlay drawn into the GUI's foreground list.
#include "engine/render/FrameOverlay.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <vector>

#include "engine/render/FontSet.h"
#include "engine/render/Renderer.h"

namespace prowl {

namespace {

constexpr std::size_t kKept = 600;   // frames for the median
constexpr std::size_t kGraph = 120;  // frames in the bar graph
constexpr std::size_t kAverage = 60;

}  // namespace

void FrameOverlay::frameStarted(FrameStats& stats) {
  const auto now = std::chrono::steady_clock::now();
  if (haveLastBegin_) {
    stats.frameMs = std::chrono::duration<float, std::milli>(now - lastBegin_).count();
    history_.push_back(stats.frameMs);
    while (history_.size() > kKept) history_.pop_front();
    float sum = 0;
    const std::size_t n = std::min(history_.size(), kAverage);
    for (std::size_t i = history_.size() - n; i < history_.size(); ++i) sum += history_[i];
    stats.averageMs = sum / float(n);
    auto& sorted = sorted_;
    sorted.assign(history_.begin(), history_.end());
    const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    stats.medianMs = *middle;
    stats.medianFrames = int(sorted.size());
  }
  lastBegin_ = now;
  haveLastBegin_ = true;
}

void FrameOverlay::draw(const FrameStats& stats, const FontSet& fonts) const {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* font = fonts.smallest();
  char text[320];
  const float fps = stats.averageMs > 0 ? 1000.0f / stats.averageMs : 0;
  std::snprintf(
      text, sizeof text, "%.2f ms  (%.0f fps, average %.2f ms)\nmedian %.2f ms over %d frames\n%d draws  %ld triangles",
      stats.frameMs, fps, stats.averageMs, stats.medianMs, stats.medianFrames, stats.drawCalls, stats.triangles);
  const ImVec2 size = font->CalcTextSizeA(16, FLT_MAX, 0, text);
  const float graphW = 240, graphH = 48;
  const ImVec2 origin(8, 8);
  const float w = std::max(size.x, graphW) + 16;
  dl->AddRectFilled(origin, ImVec2(origin.x + w, origin.y + size.y + graphH + 24), IM_COL32(0, 0, 0, 170), 4);
  dl->AddText(font, 16, ImVec2(origin.x + 8, origin.y + 6), IM_COL32(255, 255, 255, 255), text);
  const ImVec2 g(origin.x + 8, origin.y + size.y + 14);
  // Bars to 50 ms; the line marks 16.7 ms (60 fps).
  const float scale = graphH / 50.0f;
  const std::size_t first = history_.size() > kGraph ? history_.size() - kGraph : 0;
  for (std::size_t i = first; i < history_.size(); ++i) {
    const float ms = history_[i];
    const float x = g.x + float(i - first) * 2;
    const float h = std::min(graphH, ms * scale);
    const ImU32 col = ms > 33.4f   ? IM_COL32(230, 80, 60, 255)
                      : ms > 16.8f ? IM_COL32(230, 200, 60, 255)
                                   : IM_COL32(90, 210, 110, 255);
    dl->AddRectFilled(ImVec2(x, g.y + graphH - h), ImVec2(x + 1.5f, g.y + graphH), col);
  }
  dl->AddLine(ImVec2(g.x, g.y + graphH - 16.7f * scale), ImVec2(g.x + graphW, g.y + graphH - 16.7f * scale),
              IM_COL32(255, 255, 255, 110));
}

}  // namespace prowl
