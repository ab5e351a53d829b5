// Turns its object to look the way the main camera looks, so a flat face on it (a health bar) is
// seen square-on.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;

class BillBoardScript : public Behaviour {
 public:
  static void describe(TypeBuilder<BillBoardScript>& t);

  // The camera taken before the first frame; a later change of main camera is not followed.
  Ref<Transform> cam;

 protected:
  void onStart() override;
  void lateUpdate() override;
};

}  // namespace prowl
