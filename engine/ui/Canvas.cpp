// Canvases announce themselves to the ui system while enabled.
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiSystem.h"

namespace prowl {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.name("Canvas");
  t.field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::onEnable() {
  if (auto* ui = engine().system<UiSystem>()) ui->addCanvas(*this);
}

void Canvas::onDisable() {
  if (auto* ui = engine().system<UiSystem>()) ui->removeCanvas(*this);
}

}  // namespace prowl
