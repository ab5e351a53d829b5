// Plays a recorded run back: each frame gets the recorded device events instead of the devices,
// the recorded requests run between the same frames, and the world digest is compared wherever the
// recording has one.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/EngineSystem.h"
#include "engine/setup/RunRecording.h"

namespace prowl {

class Automation;

class RunReplay : public EngineSystem {
 public:
  explicit RunReplay(RecordedRun run);

  int order() const override { return systemOrder::Recording; }
  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;

  const RecordedRun& run() const { return run_; }
  // The requests recorded after `frame` frames, handled in order.
  void handleRequests(Automation& automation, long frame);
  // The time frame number `frame` ran for, when the recording says.
  std::optional<float> frameTime(long frame) const;
  // After the last frame and its requests: compares the final digest.
  void checkEnd(Engine& engine);

  // The first frame whose world differs from the recording's, if any.
  std::optional<long> divergedAt() const { return diverged_; }
  std::uint64_t lastDigest() const { return last_; }

 private:
  RecordedRun run_;
  std::multimap<long, const RecordedRun::Entry*> devices_, requests_;
  std::map<long, float> frameTimes_;
  std::map<long, std::uint64_t> digests_;
  std::optional<long> diverged_;
  std::uint64_t last_ = 0;
};

}  // namespace prowl
