// Makes the button on its object non-interactable for good once a stored flag is set (a reward
// already claimed, an item already bought).
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class OnEnableDisableButton : public Behaviour {
 public:
  static void describe(TypeBuilder<OnEnableDisableButton>& t);

  std::string prefVariable;  // key of an integer flag in the store; only 1 counts as set

 protected:
  void update() override;
};

}  // namespace prowl
