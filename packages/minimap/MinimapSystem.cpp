// The minimap service: the enabled items in enable order.
#include "packages/minimap/MinimapSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace prowl {

MinimapSystem* MinimapSystem::of(Engine& engine) { return engine.system<MinimapSystem>(); }

void MinimapSystem::add(MinimapItem& item) {
  if (std::find(items_.begin(), items_.end(), &item) == items_.end()) items_.push_back(&item);
}

void MinimapSystem::remove(MinimapItem& item) { std::erase(items_, &item); }

}  // namespace prowl
