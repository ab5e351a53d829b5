// A menu panel's 3D objects follow the panel.
#include "game/menus/PanelStage.h"

#include "engine/core/GameObject.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// Ties a panel to its 3D objects and to the panels it covers. Open and Close switch the panel and
// its covers in opposite directions, while the objects follow the enable and disable hooks.
void PanelStage::describe(TypeBuilder<PanelStage>& t) {
  t.name("PanelStage");
  t.field("objects", &PanelStage::objects);
  t.field("covers", &PanelStage::covers);
  t.op("Open", &PanelStage::Open);
  t.op("Close", &PanelStage::Close);
}

void PanelStage::Open() {
  show(covers, false);
  gameObject().setActive(true);
}

void PanelStage::Close() {
  gameObject().setActive(false);
  show(covers, true);
}

void PanelStage::show(const std::vector<Ref<GameObject>>& list, bool on) {
  // Unset entries are skipped, so a list may have gaps.
  for (auto& o : list)
    if (o) o->setActive(on);
}

}  // namespace prowl
