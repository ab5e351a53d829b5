// The mode selection panel's controller.
#include "game/menus/ModeSelectionScript.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuHelpers.h"
#include "game/menus/MenuLoading.h"
#include "game/play/PrefKeys.h"

namespace prowl {

// Runs the mode selection panel and records the choice in the static modeno, which the gameplay
// scene reads. SelectTheMode sends mission mode on to NextPanel through the timed transition and
// loads the gameplay scene directly for other modes. The special hunts depend on a stored flag
// that onEnable sets once their condition holds and that Specialmode checks before opening their
// panel.
void ModeSelectionScript::describe(TypeBuilder<ModeSelectionScript>& t) {
  using M = ModeSelectionScript;
  t.name("ModeSelectionScript");
  t.staticField("modeno", &ModeSelectionScript::modeno);
  t.field("previouspanel", &M::previouspanel);
  t.field("NextPanel", &M::NextPanel);
  t.field("specialmodepanel", &M::specialmodepanel);
  t.field("specialmodeLock", &M::specialmodeLock);
  t.field("loadingPanel", &M::loadingPanel);
  t.field("loadingbar", &M::loadingbar);
  t.field("loadingtext", &M::loadingtext);
  t.field("timetoload", &M::timetoload);
  t.op("SelectTheMode", &M::SelectTheMode);
  t.op("Specialmode", &M::Specialmode);
  t.op("BackButtonFun", &M::BackButtonFun);
  t.op("DoLoadingAnimation", &M::DoLoadingAnimation);
}

void ModeSelectionScript::onEnable() {
  Store& store = engine().require<StoreSystem>().store();
  // The flag is only ever set here, never cleared, so the hunts stay open once they have been
  // opened.
  if (PrefKeys::specialHuntsOpen(store)) PrefKeys::kSpecialMode.set(store, 1);
  // While locked the lock keeps the state the scene gives it.
  if (PrefKeys::kSpecialMode.get(store) == 1) specialmodeLock->setActive(false);
}

void ModeSelectionScript::fixedUpdate() {
  // Truncated first so the label shows whole numbers: a bar at 45.7 reads " 45 %".
  loadingtext->text = MenuLoading::percentLabel(std::trunc(loadingbar->value()));
}

void ModeSelectionScript::SelectTheMode(int m_modeno) {
  MenuHelpers::click();
  // Set before the load starts, because the gameplay scene picks the mode up from this static at
  // set-up.
  modeno = m_modeno;
  // Mode 2 still needs a level, so it goes to the next panel; 1 or 3, for example, goes straight
  // to the gameplay scene.
  if (modeno == kMissionMode)
    DoLoadingAnimation(NextPanel.get());
  else
    start(Loadgameplay());
}

void ModeSelectionScript::Specialmode() {
  // While the flag is not 1 the button does nothing.
  if (PrefKeys::kSpecialMode.get(engine().require<StoreSystem>().store()) == 1) specialmodepanel->setActive(true);
}

void ModeSelectionScript::BackButtonFun() {
  MenuHelpers::interstitial();
  MenuHelpers::click();
  DoLoadingAnimation(previouspanel.get());
}

void ModeSelectionScript::DoLoadingAnimation(GameObject* obj) {
  // Raised here for both callers, since waitforloading only takes the overlay down at its end.
  loadingPanel->setActive(true);
  start(waitforloading(Ref<GameObject>(obj)));
}

Sequence ModeSelectionScript::waitforloading(Ref<GameObject> obj) {
  co_await MenuLoading::panelTransition(engine(), loadingbar, timetoload, Ref<GameObject>(&gameObject()), obj,
                                        loadingPanel, MenuLoading::Order::TargetFirst);
}

Sequence ModeSelectionScript::Loadgameplay() {
  // This path does not pass through DoLoadingAnimation, so it raises the overlay itself.
  loadingPanel->setActive(true);
  co_await MenuLoading::loadScene(engine(), "GamePlay", loadingbar, loadingtext);
}

}  // namespace prowl
