// The level selection panel's controller.
#include "game/menus/LevelSelectionScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuHelpers.h"
#include "game/menus/MenuLoading.h"
#include "game/play/PrefKeys.h"

namespace prowl {

namespace {

// Runs the level selection panel. Enabling it reads the stored progress, moves the strip to its
// start and sets each button's lock and completed overlays, which are found by child index and
// passed over where a button lacks that child. A level button goes through LoadLevel, which stores
// the number and either shows the lock panel or hands over to NextButtonFunction, which raises the
// loading overlay and starts loading the gameplay scene. BackButton uses the timed panel
// transition instead.
GameObject* overlay(const Ref<Button>& button, std::size_t child) {
  Transform& t = button->transform();
  return child < t.childCount() ? &t.child(child)->gameObject() : nullptr;
}

}  // namespace

void LevelSelectionScript::describe(TypeBuilder<LevelSelectionScript>& t) {
  using L = LevelSelectionScript;
  t.name("LevelSelectionScript");
  t.field("scroll", &L::scroll);
  t.field("levelButton", &L::levelButton);
  t.field("previousPanel", &L::previousPanel);
  t.field("lockLevelPanel", &L::lockLevelPanel);
  t.field("loadingpanel", &L::loadingpanel);
  t.field("loadingbar", &L::loadingbar);
  t.field("loadingPercentageText", &L::loadingPercentageText);
  t.field("timeToLoad", &L::timeToLoad);
  t.state("unlockLevelNum", &L::unlockLevelNum);
  t.op("LoadLevel", &L::LoadLevel);
  t.op("OkButtonClick", &L::OkButtonClick);
  t.op("BackButton", &L::BackButton);
  t.op("NextButtonFunction", &L::NextButtonFunction);
  t.op("OpenURL", &L::OpenURL);
  t.op("DoLoadingAnimation", &L::DoLoadingAnimation);
  t.op("unlockLevels", &L::unlockLevels);
  t.op("HidelevelNo", &L::HidelevelNo);
}

void LevelSelectionScript::onEnable() {
  Store& store = engine().require<StoreSystem>().store();
  // A progress of 0 is raised to 1 and stored, so level 1 is open; with 0, unlockLevels would
  // leave every button locked.
  if (PrefKeys::kUnlockedLevel.get(store) == 0) PrefKeys::kUnlockedLevel.set(store, 1);
  unlockLevelNum = PrefKeys::kUnlockedLevel.get(store);
  scroll->setHorizontalNormalizedPosition(0);
  unlockLevels(unlockLevelNum);
}

void LevelSelectionScript::fixedUpdate() {
  // Read from the bar at each physics step, so the label follows the tween of a panel transition,
  // which does not write the label itself.
  loadingPercentageText->text = MenuLoading::percentLabel(loadingbar->value());
}

void LevelSelectionScript::LoadLevel(int levelName) {
  // Stored before the lock test, so a locked level's number is kept too.
  PrefKeys::kLevel.set(engine().require<StoreSystem>().store(), levelName);
  // Levels count from 1: with unlockLevelNum at 3, levels 1 to 3 go on and level 4 shows the lock
  // panel.
  if (levelName > unlockLevelNum) {
    lockLevelPanel->setActive(true);
    return;
  }
  lockLevelPanel->setActive(false);
  NextButtonFunction();
}

void LevelSelectionScript::OkButtonClick() {
  MenuHelpers::click();
  lockLevelPanel->setActive(false);
}

void LevelSelectionScript::BackButton() {
  MenuHelpers::interstitial();
  MenuHelpers::click();
  // The overlay goes up before the sequence starts; the sequence takes it down as its last step.
  loadingpanel->setActive(true);
  start(WaitForLoading(previousPanel));
}

void LevelSelectionScript::NextButtonFunction() {
  MenuHelpers::click();
  loadingpanel->setActive(true);
  start(Wait("GamePlay"));
}

void LevelSelectionScript::OpenURL(std::string url) {
  MenuHelpers::click();
  MenuHelpers::openUrl(engine(), url);
}

void LevelSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
  // Starts the transition only; unlike BackButton it does not raise the loading overlay.
  start(WaitForLoading(Ref<GameObject>(gameObjectToActivate)));
}

void LevelSelectionScript::unlockLevels(int num) {
  // Everything is locked first, so a call with a smaller number than before closes levels again.
  HidelevelNo();
  // Progress can run past the last button: with 10 buttons, 12 opens all 10, and a negative number
  // opens none.
  const int open = std::clamp(num, 0, static_cast<int>(levelButton.size()));
  for (int i = 0; i < open; ++i)
    if (GameObject* lock = overlay(levelButton[i], 0)) lock->setActive(false);
  showCompleted(num);
}

void LevelSelectionScript::HidelevelNo() {
  for (const Ref<Button>& button : levelButton)
    if (GameObject* lock = overlay(button, 0)) lock->setActive(true);
}

// Every open level below the highest open one has been won.
void LevelSelectionScript::showCompleted(int num) {
  // Takes the unclamped number. With num 4, levels 1 to 3 are marked and level 4 is open but
  // unmarked; with 10 buttons, the last gets its mark only from num 11 on.
  for (int i = 0; i < static_cast<int>(levelButton.size()); ++i)
    if (GameObject* done = overlay(levelButton[i], 1)) done->setActive(i + 1 < num);
}

Sequence LevelSelectionScript::WaitForLoading(Ref<GameObject> objectToActivate) {
  co_await MenuLoading::panelTransition(engine(), loadingbar, timeToLoad, Ref<GameObject>(&gameObject()),
                                        objectToActivate, loadingpanel, MenuLoading::Order::TargetFirst);
}

Sequence LevelSelectionScript::Wait(std::string levelname) {
  co_await MenuLoading::loadScene(engine(), levelname, loadingbar, loadingPercentageText);
}

}  // namespace prowl
