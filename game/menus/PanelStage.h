// The 3D objects that belong to a menu panel (a preview camera, a stand): shown while the panel
// is, hidden with it. Buttons open and close the panel through it.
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

  void Open();
  void Close();

 protected:
  void onEnable() override { show(true); }
  void onDisable() override { show(false); }

 private:
  void show(bool on);
};

}  // namespace prowl
