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

// Keeps two rolling series of timings, one for whole frames and one for their work, and paints
// them as text above a bar graph. Each new value refreshes an average and a median in the caller's
// FrameStats, while the raw values stay in the series. The drawing step changes neither: it prints
// the numbers from FrameStats and takes its bars from the stored histories.
constexpr std::size_t kKept = 600;   // frames for the median
constexpr std::size_t kGraph = 120;  // frames in the bar graph
constexpr std::size_t kAverage = 60;

}  // namespace

void FrameOverlay::Series::add(float ms, float& average, float& median, int& count) {
  history.push_back(ms);
  while (history.size() > kKept) history.pop_front();
  // The sum is rebuilt on each call, so no rounding error builds up. The new value is already in
  // the history, so n is at least 1; with 10 values stored, the average divides by 10, not 60.
  float sum = 0;
  const std::size_t n = std::min(history.size(), kAverage);
  for (std::size_t i = history.size() - n; i < history.size(); ++i) sum += history[i];
  average = sum / float(n);
  // nth_element reorders what it works on, so it gets a copy: the history must stay in time order
  // for the graph.
  sorted.assign(history.begin(), history.end());
  // For an even count this is the upper of the two middle values: with 600 stored, the one at
  // index 300 in sorted order.
  const auto middle = sorted.begin() + std::ptrdiff_t(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  median = *middle;
  count = int(sorted.size());
}

void FrameOverlay::frameStarted(FrameStats& stats) {
  const auto now = std::chrono::steady_clock::now();
  // The first call has no earlier start to measure from, so it only records the time and leaves
  // the statistics as they were.
  if (haveLastBegin_) {
    stats.frameMs = std::chrono::duration<float, std::milli>(now - lastBegin_).count();
    frames_.add(stats.frameMs, stats.averageMs, stats.medianMs, stats.medianFrames);
  }
  lastBegin_ = now;
  haveLastBegin_ = true;
}

void FrameOverlay::workFinished(FrameStats& stats, float ms) {
  stats.workMs = ms;
  // Needed only to satisfy add: medianFrames reports the count of the frame series.
  int count = 0;
  work_.add(ms, stats.averageWorkMs, stats.medianWorkMs, count);
}

void FrameOverlay::draw(const FrameStats& stats, const FontSet& fonts) const {
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* font = fonts.smallest();
  char text[400];
  // The average can still be zero before two frame starts have been seen; the test avoids dividing
  // by it.
  const float fps = stats.averageMs > 0 ? 1000.0f / stats.averageMs : 0;
  std::snprintf(text, sizeof text,
                "%.2f ms  (%.0f fps, average %.2f ms)\nmedian %.2f ms over %d frames\n"
                "work %.2f ms  (average %.2f, median %.2f ms)\n%d draws  %ld triangles",
                stats.frameMs, fps, stats.averageMs, stats.medianMs, stats.medianFrames, stats.workMs,
                stats.averageWorkMs, stats.medianWorkMs, stats.drawCalls, stats.triangles);
  const ImVec2 size = font->CalcTextSizeA(16, FLT_MAX, 0, text);
  const float graphW = 2.0f * float(kGraph), graphH = 48;
  const ImVec2 origin(8, 8);
  const float w = std::max(size.x, graphW) + 16;
  dl->AddRectFilled(origin, ImVec2(origin.x + w, origin.y + size.y + graphH + 24), IM_COL32(0, 0, 0, 225),
                    4);  // dark enough to read over the HUD
  dl->AddText(font, 16, ImVec2(origin.x + 8, origin.y + 6), IM_COL32(255, 255, 255, 255), text);
  const ImVec2 g(origin.x + 8, origin.y + size.y + 14);
  // Bars to 50 ms, newest on the right: the whole frame pale, its work over it in colour by what it
  // leaves of a 60 fps frame; the line marks 16.7 ms.
  const float scale = graphH / 50.0f;
  const auto& frames = frames_.history;
  const auto& work = work_.history;
  const std::size_t shown = std::min(frames.size(), kGraph);
  for (std::size_t k = 0; k < shown; ++k) {
    // k counts back from the newest frame. Each bar gets a 2-pixel slot, of which 1.5 are painted,
    // so a gap separates neighbours.
    const float x = g.x + graphW - float(k + 1) * 2;
    // The scale is 0.96 pixels per millisecond, so 25 ms gives a bar of 24 pixels; anything over
    // 50 ms is cut at the graph's top.
    const float frame = std::min(graphH, frames[frames.size() - 1 - k] * scale);
    dl->AddRectFilled(ImVec2(x, g.y + graphH - frame), ImVec2(x + 1.5f, g.y + graphH), IM_COL32(255, 255, 255, 70));
    // The series are fed by separate calls and can differ in length. Their newest entries belong
    // to the same frame when this runs between frameStarted and workFinished.
    if (k >= work.size()) continue;
    const float ms = work[work.size() - 1 - k];
    const float h = std::min(graphH, ms * scale);
    const ImU32 col = ms > 16.7f  ? IM_COL32(230, 80, 60, 255)
                      : ms > 12.f ? IM_COL32(230, 200, 60, 255)
                                  : IM_COL32(90, 210, 110, 255);
    dl->AddRectFilled(ImVec2(x, g.y + graphH - h), ImVec2(x + 1.5f, g.y + graphH), col);
  }
  dl->AddLine(ImVec2(g.x, g.y + graphH - 16.7f * scale), ImVec2(g.x + graphW, g.y + graphH - 16.7f * scale),
              IM_COL32(255, 255, 255, 110));
}

}  // namespace prowl
