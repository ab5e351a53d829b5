// The animal information viewer: shows one model at a time with its name, power, speed and type
// from animal info assets; the player's own animal (the one chosen in the roster) comes last.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/menus/RenderAnimal_Info.h"

namespace prowl {

template <class T>
class TypeBuilder;
class Slider;
class Text;

class RenderAnimalStats : public Behaviour {
 public:
  static void describe(TypeBuilder<RenderAnimalStats>& t);

  std::vector<RenderAnimalInfoRef> RenderAniamlsSpecs;
  std::vector<Ref<GameObject>> animals;  // parallel to RenderAniamlsSpecs
  std::vector<Ref<GameObject>> players;  // the roster animals, in roster order
  std::vector<RenderAnimalInfoRef> playerspecs;
  Ref<Slider> powerbar;
  Ref<Slider> speedbar;
  Ref<Text> nametext;
  Ref<Text> powertext;
  Ref<Text> speedtext;
  Ref<Text> typetext;
  int firstShown = 0;  // 1-based entry shown when the viewer starts; 0 shows none

  void selectanimal(int num);   // 1-based, from the viewer's buttons
  void Switchfunction(int no);  // 1-based
  void ShowSpecs(int num);      // 0-based
  void DisableAllAnimals();

  std::size_t shownCount() const { return animal_List_Display.size(); }

  static constexpr float kTweenSeconds = 1.2f;

 protected:
  void onStart() override;

 private:
  std::vector<RenderAnimalInfoRef> RenderAnimal_Spec_list;
  std::vector<Ref<GameObject>> animal_List_Display;
};

}  // namespace prowl
