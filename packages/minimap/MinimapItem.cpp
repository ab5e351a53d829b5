// A minimap item registers with the minimap service while it is enabled.
#include "packages/minimap/MinimapItem.h"

#include "engine/core/Engine.h"
#include "packages/minimap/MinimapSystem.h"

namespace prowl {

// Keeps an item in the minimap service's list for as long as it is enabled. Enabling looks the
// service up and adds the item; disabling removes it and forgets the service.
void MinimapItem::describe(TypeBuilder<MinimapItem>& t) {
  t.name("MinimapItem");
  t.field("shape", &MinimapItem::shape);
  t.field("iconColor", &MinimapItem::iconColor);
  t.field("iconSize", &MinimapItem::iconSize);
  t.field("label", &MinimapItem::label);
  t.field("circleRadius", &MinimapItem::circleRadius);
  t.field("circleColor", &MinimapItem::circleColor);
  t.field("iconVisible", &MinimapItem::iconVisible);
  t.field("circleAreaVisible", &MinimapItem::circleAreaVisible);
  t.op("hideIcon", &MinimapItem::hideIcon);
  t.op("showIcon", &MinimapItem::showIcon);
  t.op("hideCircleArea", &MinimapItem::hideCircleArea);
  t.op("showCircleArea", &MinimapItem::showCircleArea);
  t.check([](MinimapItem& item, const ReadContext& where) {
    if (item.iconSize <= 0) where.fail("an iconSize above 0");
    if (item.circleRadius < 0) where.fail("a circleRadius of 0 or more");
  });
}

MinimapItem::~MinimapItem() {
  // The service stores plain pointers, so an item destroyed while still listed must take itself
  // out, or the next map update would read freed memory.
  if (system_) system_->remove(*this);
}

void MinimapItem::onEnable() {
  // Null when no minimap system is installed; the item then stays unlisted.
  system_ = MinimapSystem::of(engine());
  if (system_) system_->add(*this);
}

void MinimapItem::onDisable() {
  if (system_) system_->remove(*this);
  // Cleared so that the destructor does not go back to the service.
  system_ = nullptr;
}

}  // namespace prowl
