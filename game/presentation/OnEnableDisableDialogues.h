// Hides its object for good once a stored flag is set (a dialogue the player has answered).
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

namespace prowl {

template <class T>
class TypeBuilder;

class OnEnableDisableDialogues : public Behaviour {
 public:
  static void describe(TypeBuilder<OnEnableDisableDialogues>& t);

  std::string prefVariable;  // key of an integer flag in the store; only 1 counts as set

 protected:
  void update() override;
};

}  // namespace prowl
