// Keeps the main menu's 3D backdrop on the big cat the player plays: whenever the roster is not
// open, the roster's preview rig glides to the animal stored as the selected one.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace prowl {

template <class T>
class TypeBuilder;
class AnimalSelectionScript;

class RosterBackdrop : public Behaviour {
 public:
  static void describe(TypeBuilder<RosterBackdrop>& t);

  Ref<AnimalSelectionScript> roster;

  // The 0-based roster index the backdrop shows: "SelectedAnimal" - 1, kept inside the roster.
  int shownIndex() const;

 protected:
  void onStart() override;
  void update() override;
};

}  // namespace prowl
