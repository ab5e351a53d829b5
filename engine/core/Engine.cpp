// The frame, in the order every behaviour relies on.
#include "engine/core/Engine.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/AssetsFolder.h"
#include "engine/core/Behaviour.h"
#include "engine/scene/SceneManager.h"

namespace prowl {

// The counter is shared by the whole process, and systemSlot<T>() stores its result in a static,
// so a type keeps one number across all engines. An engine's bySlot_ can therefore have null gaps
// for types it never installed.
std::size_t detail::newSystemSlot() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

namespace {
// The process id keeps concurrent runs apart and the counter keeps engines within one run apart.
// Removing the folder first clears what an earlier process with the same id may have left.
std::filesystem::path freshDataDir() {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("prowl-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  return dir;
}
}  // namespace

// random_ reads the seed from config_, not from the moved-from argument, which works because
// config_ is declared before random_.
Engine::Engine(EngineConfig config) : config_(std::move(config)), random_(config_.seed) {
  if (config_.assetsDir.empty()) config_.assetsDir = assetsFolderBesideExecutable();
  if (config_.dataDir.empty()) {
    config_.dataDir = freshDataDir();
    ownsDataDir_ = true;
  }
  std::error_code ec;
  std::filesystem::create_directories(config_.dataDir, ec);
  sequences_ = std::make_unique<SequenceScheduler>(time_, log_);
  world_ = std::make_unique<World>(*this);
  scenes_ = std::make_unique<SceneManager>(*this);
  scenes_->readBuildOrder();
}

Engine::~Engine() {
  // Systems shut down while the world and its objects still exist; a repeated call returns at
  // once.
  shutdown();
  // Objects go before the systems they registered with.
  world_.reset();
  systems_.clear();
  // Thousands of engines a test run makes would otherwise leave their caches behind, megabytes each.
  if (ownsDataDir_) {
    std::error_code ec;
    std::filesystem::remove_all(config_.dataDir, ec);
  }
}

void Engine::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  for (auto* s : ordered_) s->shutdown(*this);
}

void Engine::addSystemPtr(std::unique_ptr<EngineSystem> s) {
  EngineSystem* raw = s.get();
  systems_.push_back(std::move(s));
  ordered_.push_back(raw);
  // Stable, so systems with equal order() run in the order they were added.
  std::stable_sort(ordered_.begin(), ordered_.end(), [](auto* a, auto* b) { return a->order() < b->order(); });
  // The slot table is filled only after this returns, but system<T>() called from attach still
  // finds the new system by searching ordered_.
  raw->attach(*this);
}

void Engine::notifySceneLoaded(Scene& s) {
  for (auto* sys : ordered_) sys->sceneLoaded(*this, s);
}
void Engine::notifySceneUnloading(Scene& s) {
  for (auto* sys : ordered_) sys->sceneUnloading(*this, s);
}

void Engine::frame() { frame(config_.fixedDeltaTime); }

void Engine::frame(float realDeltaTime) {
  // 1. Input. The frame's real time is known already, so smoothed axes move by this frame's time.
  log_.setFrame(time_.frameCount + 1);
  time_.unscaledDeltaTime = std::clamp(realDeltaTime, 0.0f, Time::kMaxDeltaTime);
  for (auto* s : ordered_) s->beginFrame(*this);

  // 2. Time.
  ++time_.frameCount;
  // Bounded so one frame never asks for an unbounded number of fixed steps (NaN counts as 0).
  time_.timeScale = std::isfinite(time_.timeScale) ? std::clamp(time_.timeScale, 0.0f, Time::kMaxTimeScale) : 0.0f;
  const float scaled = time_.unscaledDeltaTime * time_.timeScale;
  time_.deltaTime = scaled;
  time_.time += scaled;
  time_.unscaledTime += time_.unscaledDeltaTime;
  time_.realtimeSinceStartup += time_.unscaledDeltaTime;

  // 3. Fixed steps on accumulated scaled time.
  fixedAccumulator_ += scaled;
  const double step = time_.fixedDeltaTime;
  // What is left over carries to the next frame: a step of 0.02 with 0.05 accumulated runs twice
  // and keeps 0.01. The small tolerance stops rounding from delaying a step that is due. A
  // fixedDeltaTime of zero or less runs none.
  while (time_.fixedDeltaTime > 0 && fixedAccumulator_ + 1e-7 >= step) {
    fixedAccumulator_ -= step;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    ++time_.fixedStepCount;
    time_.fixedTime += step;
    world_->runFixedUpdate();
    for (auto* s : ordered_) s->fixedStep(*this);
    sequences_->resumeFixedStep();
    time_.inFixedStep = false;
    // Back to the frame's own delta for the next phases, which would otherwise see the fixed step.
    time_.deltaTime = scaled;
  }

  // 4–8.
  world_->runStart();
  world_->runUpdate();
  sequences_->resumeFrameWaits();
  for (auto* s : ordered_) s->advance(*this);
  world_->runLateUpdate();

  // 9.
  for (auto* s : ordered_) s->cameras(*this);
  for (auto* s : ordered_) s->draw(*this);

  // 10.
  sequences_->resumeEndOfFrame();

  // 11.
  world_->tickDelayedDestroy();
  world_->flushDestroyed();
  for (auto* s : ordered_) s->endFrame(*this);
  scenes_->endOfFrame();
}

void Engine::run(float seconds) {
  const double step = config_.fixedDeltaTime;
  // The slack absorbs float rounding: 0.3 seconds at a step of 0.1 divides to about 3.00000007,
  // which gives 3 frames instead of 4.
  const int n = static_cast<int>(std::ceil(seconds / step - 1e-6));
  frames(std::max(n, 0));
}

}  // namespace prowl
