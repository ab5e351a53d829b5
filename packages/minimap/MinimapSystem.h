// The minimap service of one engine: the items that are enabled now, in the order they were enabled.
#pragma once

#include <vector>

#include "engine/core/EngineSystem.h"

namespace prowl {

class MinimapItem;

class MinimapSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Minimap; }
  // Null when the package is not installed.
  static MinimapSystem* of(Engine& engine);

  void add(MinimapItem& item);
  void remove(MinimapItem& item);
  const std::vector<MinimapItem*>& items() const { return items_; }

 private:
  std::vector<MinimapItem*> items_;
};

}  // namespace prowl
