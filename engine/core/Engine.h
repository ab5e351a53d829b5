// The engine: world, time, log, random source, types, scenes, sequences and the platform systems,
// run one frame at a time in a fixed order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/scene/TypeRegistry.h"

namespace prowl {

class SceneManager;

namespace detail {
// A small number per system type, handed out on first use, that indexes the engine's lookup table.
std::size_t newSystemSlot();
template <class T>
std::size_t systemSlot() {
  static const std::size_t slot = newSystemSlot();
  return slot;
}
}  // namespace detail

struct EngineConfig {
  bool headless = true;
  float fixedDeltaTime = 1.0f / 60.0f;  // headless frame step
  std::filesystem::path assetsDir;      // default: beside the executable (AssetsFolder.h)
  std::filesystem::path dataDir;        // default: a fresh temporary folder for tests
  uint64_t seed = 1;
  std::string platform = "desktop";  // or "android"
  std::string startScene;            // the scene the run was started in by name; empty: the build order's first
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One frame; without an argument the headless fixed step.
  void frame();
  void frame(float realDeltaTime);
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Frames of the fixed step until `seconds` of unscaled time have passed.
  void run(float seconds);
  void shutdown();

  const EngineConfig& config() const { return config_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Log& log() { return log_; }
  Random& random() { return random_; }
  World& world() { return *world_; }
  TypeRegistry& types() { return types_; }
  SceneManager& scenes() { return *scenes_; }
  SequenceScheduler& sequences() { return *sequences_; }

  std::filesystem::path assetPath(std::string_view relative) const { return config_.assetsDir / relative; }
  const std::filesystem::path& dataDir() const { return config_.dataDir; }
  bool isAndroid() const { return config_.platform == "android"; }

  template <class T, class... Args>
  T& addSystem(Args&&... args);
  // The installed system of type T (or derived from it), or null; a table lookup.
  template <class T>
  T* system() const;
  template <class T>
  T& require() const;
  const std::vector<EngineSystem*>& systems() const { return ordered_; }
  void notifySceneLoaded(Scene& s);
  void notifySceneUnloading(Scene& s);

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

 private:
  void addSystemPtr(std::unique_ptr<EngineSystem> s);

  EngineConfig config_;
  Time time_;
  Log log_;
  Random random_;
  TypeRegistry types_;
  std::unique_ptr<SequenceScheduler> sequences_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> ordered_;
  mutable std::vector<void*> bySlot_;  // found systems by detail::systemSlot<T>()
  double fixedAccumulator_ = 0;
  bool quit_ = false;
  bool shutDown_ = false;
  bool ownsDataDir_ = false;  // a scratch folder it made itself (no data folder was given): removed with it
};

template <class T, class... Args>
T& Engine::addSystem(Args&&... args) {
  auto s = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *s;
  addSystemPtr(std::move(s));
  const std::size_t slot = detail::systemSlot<T>();
  if (bySlot_.size() <= slot) bySlot_.resize(slot + 1);
  bySlot_[slot] = &ref;
  return ref;
}

template <class T>
T* Engine::system() const {
  const std::size_t slot = detail::systemSlot<T>();
  if (slot < bySlot_.size() && bySlot_[slot]) return static_cast<T*>(bySlot_[slot]);
  // Asked by a base type, or not installed: search once and keep what is found.
  for (auto* s : ordered_)
    if (auto* t = dynamic_cast<T*>(s)) {
      if (bySlot_.size() <= slot) bySlot_.resize(slot + 1);
      bySlot_[slot] = t;
      return t;
    }
  return nullptr;
}

template <class T>
T& Engine::require() const {
  T* s = system<T>();
  if (!s) throw std::logic_error("a required engine system is not installed");
  return *s;
}

}  // namespace prowl
