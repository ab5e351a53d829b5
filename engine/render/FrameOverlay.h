// Frame timing and the F3 overlay: the last frame, the average over about a second, the median over
// the last 600 frames, draw calls, triangles and a bar graph of recent frames.
#pragma once

#include <chrono>
#include <deque>
#include <vector>

namespace prowl {

class FontSet;
struct FrameStats;

class FrameOverlay {
 public:
  // At the start of each frame: the time since the previous start enters the statistics.
  void frameStarted(FrameStats& stats);
  void draw(const FrameStats& stats, const FontSet& fonts) const;

 private:
  std::chrono::steady_clock::time_point lastBegin_{};
  bool haveLastBegin_ = false;
  std::deque<float> history_;  // frame times, newest last
  std::vector<float> sorted_;  // scratch for the median, kept so a frame allocates nothing
};

}  // namespace prowl
