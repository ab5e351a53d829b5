// Recording a run.
#include "RunRecord.h"

#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/WorldDigest.h"
#include "engine/input/InputSystem.h"
#include "engine/setup/Automation.h"

namespace prowl {

namespace {

// Requests that only read, that the frame numbers already stand for, or that act as a device
// would (pointer, gamepad): those are recorded as their device events, and replaying the request
// as well would apply them twice.
const std::set<std::string, std::less<>> kNotRecorded = {"step",   "run",  "quit",    "screenshot", "get",    "object",
                                                         "text",   "find", "scene",   "prefs",      "anim",   "log",
                                                         "sounds", "ads",  "buttons", "pointer",    "gamepad"};

}  // namespace

RunRecord::RunRecord(const std::filesystem::path& file, const RecordedRun& header)
    : recorder_(file, header), fixedDt_(header.fixedDt) {}

void RunRecord::attach(Engine& engine) {
  engine_ = &engine;
  if (!recorder_.ok())
    engine.log().error("cannot write the recording " + recorder_.path().string() + "; the run is not recorded");
  if (auto* input = engine.system<InputSystem>()) {
    input->input().setDeviceTap([this](const DeviceEvent& e) {
      RecordedRun::Entry entry;
      entry.kind = RecordedRun::Entry::Kind::Device;
      entry.frame = static_cast<long>(engine_->time().frameCount);
      entry.device = e;
      recorder_.add(entry);
    });
  }
}

void RunRecord::observe(Automation& automation) {
  automation.setRequestObserver([this](const nlohmann::json& req) {
    if (kNotRecorded.contains(req.value("op", std::string()))) return;
    RecordedRun::Entry entry;
    entry.kind = RecordedRun::Entry::Kind::Request;
    entry.frame = static_cast<long>(engine_->time().frameCount);
    entry.request = req.dump();
    recorder_.add(entry);
  });
}

void RunRecord::endFrame(Engine& engine) {
  const long frame = static_cast<long>(engine.time().frameCount);
  // Window frames last as long as they took; the fixed step needs no line.
  if (engine.time().unscaledDeltaTime != fixedDt_) {
    RecordedRun::Entry dt;
    dt.kind = RecordedRun::Entry::Kind::FrameTime;
    dt.frame = frame;
    dt.dt = engine.time().unscaledDeltaTime;
    recorder_.add(dt);
  }
  if (frame % kDigestEvery == 0) {
    RecordedRun::Entry d;
    d.kind = RecordedRun::Entry::Kind::Digest;
    d.frame = frame;
    d.digest = worldDigest(engine);
    recorder_.add(d);
  }
}

void RunRecord::shutdown(Engine& engine) { finish(engine); }

bool RunRecord::finish(Engine& engine) {
  if (finished_) return true;
  finished_ = true;
  if (auto* input = engine.system<InputSystem>()) input->input().setDeviceTap({});
  if (!recorder_.finish(static_cast<long>(engine.time().frameCount), worldDigest(engine))) {
    engine.log().error("the recording " + recorder_.path().string() + " could not be written completely");
    return false;
  }
  return true;
}

}  // namespace prowl
