// Frame timing and the F3 overlay: the last frame, the average over about a second, the median over
// the last 600 frames, the same for the frame's work (the frame without the wait for the frame cap),
// draw calls, triangles and a bar graph of recent frames with their work.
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
  // When a frame's work is done, before any wait for the frame cap: its length in milliseconds.
  void workFinished(FrameStats& stats, float ms);
  void draw(const FrameStats& stats, const FontSet& fonts) const;

 private:
  // One timing's recent values, newest last, and their average and median.
  struct Series {
    std::deque<float> history;
    std::vector<float> sorted;  // scratch for the median, kept so a frame allocates nothing
    void add(float ms, float& average, float& median, int& count);
  };

  std::chrono::steady_clock::time_point lastBegin_{};
  bool haveLastBegin_ = false;
  Series frames_;
  Series work_;
};

}  // namespace prowl
