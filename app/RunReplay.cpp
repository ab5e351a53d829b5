// Replaying a recorded run.
#include "RunReplay.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/WorldDigest.h"
#include "engine/input/InputSystem.h"
#include "engine/setup/Automation.h"

namespace prowl {

// Sorts the entries by kind into per-frame lookups. devices_ and requests_ hold pointers into
// run_.entries, so those entries must stay in place while this object lives, and a copy of it
// would still point into the original's.
RunReplay::RunReplay(RecordedRun run) : run_(std::move(run)) {
  using K = RecordedRun::Entry::Kind;
  for (const auto& e : run_.entries) {
    // A multimap keeps equal keys in insertion order, so several events of one frame play back in
    // the order they were recorded.
    if (e.kind == K::Device) devices_.emplace(e.frame, &e);
    if (e.kind == K::Request) requests_.emplace(e.frame, &e);
    if (e.kind == K::FrameTime) frameTimes_[e.frame] = e.dt;
    if (e.kind == K::Digest) digests_[e.frame] = e.digest;
  }
}

void RunReplay::attach(Engine& engine) {
  auto& input = engine.require<InputSystem>();
  input.setReplayFeed([this, &engine](Input& in) {
    const auto [from, to] = devices_.equal_range(static_cast<long>(engine.time().frameCount));
    for (auto it = from; it != to; ++it) in.applyDeviceEvent(it->second->device);
  });
}

void RunReplay::handleRequests(Automation& automation, long frame) {
  const auto [from, to] = requests_.equal_range(frame);
  for (auto it = from; it != to; ++it) automation.handle(nlohmann::json::parse(it->second->request));
}

std::optional<float> RunReplay::frameTime(long frame) const {
  const auto it = frameTimes_.find(frame);
  return it == frameTimes_.end() ? std::nullopt : std::optional<float>(it->second);
}

void RunReplay::endFrame(Engine& engine) {
  const long frame = static_cast<long>(engine.time().frameCount);
  const auto it = digests_.find(frame);
  // Once diverged, later digests are skipped, so diverged_ keeps the first differing frame and
  // last_ the digest found there.
  if (it == digests_.end() || diverged_) return;
  last_ = worldDigest(engine);
  if (last_ != it->second) {
    diverged_ = frame;
    engine.requestQuit();
  }
}

void RunReplay::checkEnd(Engine& engine) {
  if (diverged_) return;
  last_ = worldDigest(engine);
  // Ending on another frame count is a divergence too, even when the digests match.
  if (last_ != run_.finalDigest || static_cast<long>(engine.time().frameCount) != run_.frames)
    diverged_ = static_cast<long>(engine.time().frameCount);
}

}  // namespace prowl
