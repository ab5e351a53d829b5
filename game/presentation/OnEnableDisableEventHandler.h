// Counts the openings of every panel that carries it, over the whole run, and shows an extra
// dialogue (a tip, a rating request) on every n-th one; also raises events on enable and disable.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"

namespace prowl {

template <class T>
class TypeBuilder;

class OnEnableDisableEventHandler : public Behaviour {
 public:
  static void describe(TypeBuilder<OnEnableDisableEventHandler>& t);

  int counter = 0;  // show `dialogue` on every counter-th enabling; 0 never, negative as its size
  Ref<GameObject> dialogue;
  Event<> onEnableEvent;
  Event<> onDisableEvent;

  static inline int dialogueShowCounter = 0;  // enablings of all of them together this run

  // A hook for analytics; there is no analytics service to send to.
  void RegisterDesignEvent(const std::string&) {}

 protected:
  void onEnable() override;
  void onDisable() override;
};

}  // namespace prowl
