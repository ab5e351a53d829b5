// Records a run as it is played: automation requests and device events with their frames, the
// frame times of a window run, and a world digest every second of frames, closed with the final
// digest at the end.
#pragma once

#include <filesystem>

#include "engine/core/EngineSystem.h"
#include "engine/setup/RunRecording.h"

namespace prowl {

class Automation;

class RunRecord : public EngineSystem {
 public:
  static constexpr long kDigestEvery = 60;

  RunRecord(const std::filesystem::path& file, const RecordedRun& header);

  int order() const override { return systemOrder::Recording; }
  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  // Requests that drive the game are recorded as they come; reading ones are left out.
  void observe(Automation& automation);
  // The closing line; false (with the reason in the log) when the file could not be written.
  bool finish(Engine& engine);

 private:
  Engine* engine_ = nullptr;
  RunRecorder recorder_;
  float fixedDt_;
  bool finished_ = false;
};

}  // namespace prowl
