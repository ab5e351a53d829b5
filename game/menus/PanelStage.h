// The 3D objects that belong to a menu panel (a preview camera, a stand): shown while the panel
// is, hidden with it. Buttons open and close the panel through it, and the panels it covers step
// aside while it is open.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class PanelStage : public Behaviour {
 public:
  static void describe(TypeBuilder<PanelStage>& t);

  std::vector<Ref<GameObject>> objects;
  std::vector<Ref<GameObject>> covers;  // hidden by Open, shown again by Close

  void Open();
  void Close();

 protected:
  void onEnable() override { show(objects, true); }
  void onDisable() override { show(objects, false); }

 private:
  static void show(const std::vector<Ref<GameObject>>& list, bool on);
};

}  // namespace prowl
