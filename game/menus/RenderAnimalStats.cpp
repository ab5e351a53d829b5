// The animal information viewer: the display lists, switching models and the stat bars and labels.
#include "game/menus/RenderAnimalStats.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuLoading.h"
#include "game/play/PrefKeys.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Shows one animal model at a time beside its name, type label and moving power and speed bars. At
// start two working lists are built, models and infos, from the scene's lists plus the chosen
// roster animal as a last entry; both use the same index for the same animal. A button number
// arrives 1-based, the listed models are switched off, the chosen one is switched on, and the card
// is filled with the 0-based index. The check made at load keeps the source lists equally long and
// free of gaps, which the shared index depends on.
void RenderAnimalStats::describe(TypeBuilder<RenderAnimalStats>& t) {
  using R = RenderAnimalStats;
  t.name("RenderAnimalStats");
  t.field("RenderAniamlsSpecs", &R::RenderAniamlsSpecs);
  t.field("animals", &R::animals);
  t.field("players", &R::players);
  t.field("playerspecs", &R::playerspecs);
  t.field("powerbar", &R::powerbar);
  t.field("speedbar", &R::speedbar);
  t.field("nametext", &R::nametext);
  t.field("powertext", &R::powertext);
  t.field("speedtext", &R::speedtext);
  t.field("typetext", &R::typetext);
  t.field("firstShown", &R::firstShown);
  t.state("RenderAnimal_Spec_list", &R::RenderAnimal_Spec_list);
  t.state("animal_List_Display", &R::animal_List_Display);
  t.op("selectanimal", &R::selectanimal);
  t.op("Switchfunction", &R::Switchfunction);
  t.op("ShowSpecs", &R::ShowSpecs);
  t.op("DisableAllAnimals", &R::DisableAllAnimals);
  // Models and stats go in pairs; a gap in either list would show the wrong card or none.
  t.check([](R& self, const ReadContext& where) {
    auto pairs = [&where](const auto& models, const auto& stats, const char* modelsKey, const char* statsKey) {
      // The loop below walks both lists with one counter, so equal lengths have to be settled
      // first.
      if (models.size() != stats.size())
        where.at(statsKey).fail("one animal info per entry of " + std::string(modelsKey) + " (" +
                                std::to_string(models.size()) + ")");
      for (std::size_t i = 0; i < models.size(); ++i) {
        if (!models[i]) where.at(modelsKey).at(i).fail("an animal model");
        if (!stats[i]) where.at(statsKey).at(i).fail("an animal info");
      }
    };
    pairs(self.animals, self.RenderAniamlsSpecs, "animals", "RenderAniamlsSpecs");
    pairs(self.players, self.playerspecs, "players", "playerspecs");
  });
}

void RenderAnimalStats::onStart() {
  // Working copies: the player's animal is appended to these, and the lists given by the scene
  // stay as they were.
  RenderAnimal_Spec_list = RenderAniamlsSpecs;
  animal_List_Display = animals;
  if (!players.empty()) {
    // A fresh install has chosen nothing yet and plays the first roster animal; a stale number
    // past the roster plays the last one, as the hunt does.
    const int s = PrefKeys::kSelectedAnimal.get(engine().require<StoreSystem>().store());
    // Clamped while still 1-based, then made an index. With a roster of four, a stored 0 becomes 1
    // and index 0, and a stored 9 becomes 4 and index 3.
    const std::size_t i = static_cast<std::size_t>(std::clamp(s, 1, static_cast<int>(players.size())) - 1);
    // Model and info are appended together to keep the index shared. With five scene animals the
    // player's own becomes number 6 for the buttons.
    animal_List_Display.push_back(players[i]);
    RenderAnimal_Spec_list.push_back(playerspecs[i]);
  }
  DisableAllAnimals();
  if (firstShown > 0) Switchfunction(firstShown);
}

void RenderAnimalStats::selectanimal(int num) { Switchfunction(num); }

void RenderAnimalStats::Switchfunction(int no) {
  // Tested before anything is switched off, so a bad number leaves the animal on show in place.
  if (no < 1 || no > static_cast<int>(animal_List_Display.size())) {
    engine().log().error("RenderAnimalStats: no animal " + std::to_string(no) + " to show (1 to " +
                         std::to_string(animal_List_Display.size()) + ")");
    return;
  }
  DisableAllAnimals();
  if (animal_List_Display[no - 1]) animal_List_Display[no - 1]->setActive(true);
  ShowSpecs(no - 1);
}

void RenderAnimalStats::ShowSpecs(int num) {
  // This can also be called as an operation of its own, so it tests its index again; a bad one
  // leaves the card unchanged.
  if (num < 0 || num >= static_cast<int>(RenderAnimal_Spec_list.size()) || !RenderAnimal_Spec_list[num]) return;
  const RenderAnimal_Info& info = *RenderAnimal_Spec_list[num];
  powerbar->setValue(0);
  speedbar->setValue(0);
  nametext->text = info.Animal_name;
  auto& tweens = engine().require<TweenSystem>();
  // A tween left from the previous animal would keep writing to the same bar, so both are ended
  // before new ones start.
  tweens.kill(*powerbar);
  tweens.kill(*speedbar);
  // The target is the rating itself, not a fraction of the maximum: a power of 6 ends at bar value
  // 6. The labels below show the final numbers at once, without waiting for the bars.
  tweens.value(*powerbar, info.power, kTweenSeconds).setEase(Ease::InOutBack);
  tweens.value(*speedbar, info.speed, kTweenSeconds).setEase(Ease::InOutBack);
  powertext->text = MenuLoading::generalNumber(info.power);
  speedtext->text = MenuLoading::generalNumber(info.speed);
  typetext->text = std::string(RenderAnimal_Info::typeLabel(info.animaltype));
}

void RenderAnimalStats::DisableAllAnimals() {
  // Walks the working list, so of the roster animals just the appended one is touched.
  for (auto& model : animal_List_Display)
    if (model) model->setActive(false);
}

}  // namespace prowl
