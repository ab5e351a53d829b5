// The store as an engine system: <dataDir>/prefs.sqlite, committed at the end of every frame,
// checkpointed at scene loads, every few seconds of play while it has new commits, and at shutdown,
// with problems with the file reported in the engine log.
#pragma once

#include "engine/core/EngineSystem.h"
#include "engine/store/Store.h"

namespace prowl {

class StoreSystem : public EngineSystem {
 public:
  // Last at the end of the frame, so writes made by other systems in that phase go out with it.
  static constexpr const char* kFileName = "prefs.sqlite";

  int order() const override { return systemOrder::Store; }
  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void sceneLoaded(Engine& engine, Scene& scene) override;
  void shutdown(Engine& engine) override;

  Store& store() { return store_; }
  const Store& store() const { return store_; }

  // Unscaled seconds between checkpoints while there are new commits (paused menus count too).
  double checkpointInterval = 3.0;
  // Checkpoints that succeeded this run.
  int checkpoints() const { return checkpoints_; }

 private:
  void checkpoint(Engine& engine);

  Store store_;
  double lastCheckpoint_ = 0;
  int checkpoints_ = 0;
};

}  // namespace prowl
