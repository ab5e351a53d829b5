// The store as an engine system: <dataDir>/prefs.sqlite, committed at the end of every frame and at
// shutdown, with problems with the file reported in the engine log.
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
  void shutdown(Engine& engine) override;

  Store& store() { return store_; }
  const Store& store() const { return store_; }

 private:
  Store store_;
};

}  // namespace prowl
