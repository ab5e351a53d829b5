// The animal roster: arrows, stat bars, prices, purchase, rewarded coins and the preview camera.
#include "game/menus/AnimalSelectionScript.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsPluginScript.h"
#include "game/menus/MenuHelpers.h"
#include "game/menus/MenuLoading.h"
#include "game/play/PrefKeys.h"
#include "game/player/lionSpac.h"
#include "packages/tween/TweenSystem.h"

namespace prowl {

// Keeps the panel in step with AnimalIndex, the zero-based place in the roster: the arrows move
// it, then the lock state, price and stat bars are worked out again from it. Ownership, the coin
// balance and the chosen animal live in the store, so they are read back from there and not cached
// here. A purchase writes the balance and the ownership; Next writes the choice and starts the
// same loading sequence that Back uses for the main menu. Enabling the panel goes back to the
// first animal and listens for finished rewarded ads, and disabling it ends that listening.
void AnimalSelectionScript::describe(TypeBuilder<AnimalSelectionScript>& t) {
  using A = AnimalSelectionScript;
  t.name("AnimalSelectionScript");
  t.field("Animals", &A::Animals);
  t.field("prices", &A::prices);
  t.field("AnimalIndex", &A::AnimalIndex);
  t.field("cam", &A::cam);
  t.field("cameraOffset", &A::cameraOffset);
  t.field("power_bar", &A::power_bar);
  t.field("speed_bar", &A::speed_bar);
  t.field("Cashtext", &A::Cashtext);
  t.field("TotalEarning", &A::TotalEarning);
  t.field("animalName", &A::animalName);
  t.field("pricetag", &A::pricetag);
  t.field("buyButton", &A::buyButton);
  t.field("nextButton", &A::nextButton);
  t.field("leftArrow", &A::leftArrow);
  t.field("rightArrow", &A::rightArrow);
  t.field("unlockPanel", &A::unlockPanel);
  t.field("insufficientCashPanel", &A::insufficientCashPanel);
  t.field("purchaseSuccesfulpanel", &A::purchaseSuccesfulpanel);
  t.field("freeCashPanel", &A::freeCashPanel);
  t.field("mainMenupanel", &A::mainMenupanel);
  t.field("NextSelectionPanel", &A::NextSelectionPanel);
  t.field("loadingPanel", &A::loadingPanel);
  t.field("loadingBar", &A::loadingBar);
  t.field("loadingPercentageText", &A::loadingPercentageText);
  t.field("timeToLoad", &A::timeToLoad);
  t.op("LeftButtonFun", &A::LeftButtonFun);
  t.op("RightButtonFun", &A::RightButtonFun);
  t.op("BuyButton", &A::BuyButton);
  t.op("Next", &A::Next);
  t.op("UnlockPanelYesButton", &A::UnlockPanelYesButton);
  t.op("NO", &A::NO);
  t.op("OK", &A::OK);
  t.op("OpenFreeCashPanel", &A::OpenFreeCashPanel);
  t.op("RewardedAdVideo", &A::RewardedAdVideo);
  t.op("Showadd", &A::Showadd);
  t.op("GiveReward", &A::GiveReward);
  t.op("UnlockcharacteronRewardedAdComplete", &A::UnlockcharacteronRewardedAdComplete);
  t.op("Back", &A::Back);
  t.op("OpenURL", &A::OpenURL);
  t.op("DoLoadingAnimation", &A::DoLoadingAnimation);
  t.op("CheckLocks", &A::CheckLocks);
  t.op("checkSpecs", &A::checkSpecs);
  // A roster that cannot show its animals is refused with the scene, not found out by a player.
  t.check([](A& self, const ReadContext& where) {
    if (self.Animals.empty()) where.at("Animals").fail("at least one roster animal");
    // priceOnShow gives 0 for an index past the end of the prices, so a list that is too short
    // would offer its last animals for nothing.
    if (self.prices.size() != self.Animals.size())
      where.at("prices").fail("one price per roster animal (" + std::to_string(self.Animals.size()) + ")");
    for (std::size_t i = 0; i < self.prices.size(); ++i)
      if (self.prices[i] < 0) where.at("prices").at(i).fail("a price of 0 coins or more");
    for (std::size_t i = 0; i < self.Animals.size(); ++i) {
      if (!self.Animals[i]) where.at("Animals").at(i).fail("a roster animal's model");
      // This dereferences the entry, so the null test above has to come first.
      if (!statsOf(*self.Animals[i]))
        where.at("Animals").at(i).fail("an animal with a lionSpac on its model or a parent of it");
    }
  });
}

Store& AnimalSelectionScript::store() const { return engine().require<StoreSystem>().store(); }

// Only a stored status of 1 counts as owned. A negative index is answered with false before the
// store is asked.
bool AnimalSelectionScript::isOwned(int index) const {
  return index >= 0 && PrefKeys::AnimalStatus(index).get(store()) == 1;
}

lionSpac* AnimalSelectionScript::statsOf(const Transform& animal) {
  for (const Transform* t = &animal; t; t = t->parent())
    if (auto* stats = t->gameObject().getComponent<lionSpac>()) return stats;
  return nullptr;
}

// Closes a share of the remaining gap each frame, so the camera starts fast and settles gently. At
// a dt of 0.02 s the share is 0.02 * 5 = 0.1; from 0.2 s upward it is capped at 1, so a long frame
// lands on the target and does not overshoot it.
void AnimalSelectionScript::moveCameraToward(int index, float dt) {
  if (Animals.empty() || !cam) return;
  // The clamp needs the empty test above: with no animals its upper bound would be -1, below the
  // lower bound of 0, which std::clamp does not allow.
  const Ref<Transform>& animal = Animals[static_cast<std::size_t>(std::clamp(index, 0, int(Animals.size()) - 1))];
  if (!animal) return;
  Transform& c = cam->transform();
  // The place is measured back along the camera's own forward direction, so it depends on how the
  // camera is turned; only the position is changed here, not the rotation.
  const glm::vec3 target = animal->position() - c.forward() * kCameraBackOff + cameraOffset;
  const float t = std::min(dt * kCameraFollowRate, 1.0f);
  c.setPosition(c.position() + (target - c.position()) * t);
}

int AnimalSelectionScript::priceOnShow() const {
  return AnimalIndex >= 0 && AnimalIndex < static_cast<int>(prices.size()) ? prices[AnimalIndex] : 0;
}

void AnimalSelectionScript::showPrice() { Cashtext->text = std::to_string(priceOnShow()); }

// ---- lifecycle

void AnimalSelectionScript::awake() { CheckLocks(); }

void AnimalSelectionScript::onEnable() {
  Store& s = store();
  // The stored choice counts from 1, so this is the animal at index 0, matching the AnimalIndex
  // set below.
  PrefKeys::kSelectedAnimal.set(s, 1);
  leftArrow->setActive(false);
  rightArrow->setActive(true);
  AnimalIndex = 0;
  // The first animal is free. It has to be marked as owned before CheckLocks, which would
  // otherwise show its price and buy button.
  PrefKeys::AnimalStatus(0).set(s, 1);
  CheckLocks();
  checkSpecs();
  // A menu opened on its own (tests, --scene) has no facade: no ads, the roster still works.
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) {
    ads->RequestBannerTopRight();
    // The listener captures this object, so the id is kept for onDisable to remove it; left in
    // place, it would pay again after the next enabling adds another.
    rewardListener_ = ads->onRewardedAdComplete.addListener([this] { GiveReward(); });
  }
}

void AnimalSelectionScript::onDisable() {
  if (AdsPluginScript* ads = AdsPluginScript::Instance(); ads && rewardListener_)
    ads->onRewardedAdComplete.removeListener(rewardListener_);
  // Zero stands for no listener, so a second disable has nothing to remove.
  rewardListener_ = 0;
}

void AnimalSelectionScript::update() {
  if (hasAnimal()) moveCameraToward(AnimalIndex, engine().time().deltaTime);
  // Read from the store each frame, so a balance changed by other code shows without a call to
  // this panel.
  TotalEarning->text = std::to_string(PrefKeys::kTotalEarning.get(store()));
}

void AnimalSelectionScript::fixedUpdate() {
  loadingPercentageText->text = MenuLoading::percentLabel(loadingBar->value());
}

// ---- arrows and stats

void AnimalSelectionScript::LeftButtonFun() {
  MenuHelpers::click();
  // At index 0 the press leaves the index alone, so it cannot go below the roster.
  if (AnimalIndex > 0) --AnimalIndex;
  CheckLocks();
  showPrice();
  rightArrow->setActive(true);
  leftArrow->setActive(AnimalIndex != 0);
  checkSpecs();
}

void AnimalSelectionScript::RightButtonFun() {
  MenuHelpers::click();
  // The size is cast before the subtraction, so an empty roster gives -1 and not a huge unsigned
  // number. With three animals last is 2, and stepping from 1 to 2 hides the right arrow.
  const int last = static_cast<int>(Animals.size()) - 1;
  if (AnimalIndex < last) ++AnimalIndex;
  CheckLocks();
  showPrice();
  rightArrow->setActive(AnimalIndex < last);
  leftArrow->setActive(true);
  checkSpecs();
}

// The price tag and buy button show exactly when the next button does not, so all three must be
// switched from the same answer.
void AnimalSelectionScript::CheckLocks() {
  const bool owned = isOwned(AnimalIndex);
  pricetag->setActive(!owned);
  buyButton->setActive(!owned);
  nextButton->setActive(owned);
}

void AnimalSelectionScript::checkSpecs() {
  // Emptied before the early returns, so an animal without stats shows empty bars and not those of
  // the one before.
  power_bar->setValue(0);
  speed_bar->setValue(0);
  if (!hasAnimal() || !Animals[AnimalIndex]) return;
  if (animalName) animalName->text = Animals[AnimalIndex]->gameObject().name();
  const lionSpac* stats = statsOf(*Animals[AnimalIndex]);
  if (!stats) return;
  // A quick second press restarts the bars instead of letting two tweens pull at one slider.
  auto& tweens = engine().require<TweenSystem>();
  tweens.kill(*power_bar);
  tweens.kill(*speed_bar);
  // InOutBack swings slightly past both ends, so a bar may briefly aim below its start and above
  // the stat before it settles.
  tweens.value(*power_bar, stats->Damage, kStatTweenSeconds).setEase(Ease::InOutBack);
  tweens.value(*speed_bar, stats->Speed, kStatTweenSeconds).setEase(Ease::InOutBack);
}

// ---- purchase and confirmation

void AnimalSelectionScript::BuyButton() {
  MenuHelpers::click();
  Store& s = store();
  const int balance = PrefKeys::kTotalEarning.get(s);
  const int price = priceOnShow();
  // An animal already owned costs nothing again, and is no reason to say the coins fall short.
  if (!hasAnimal() || isOwned(AnimalIndex)) return;
  // A balance equal to the price is enough: 300 coins buy an animal at 300 and leave 0.
  if (balance < price) {
    insufficientCashPanel->setActive(true);
    return;
  }
  // Nothing is written until both refusals are behind, so a refused purchase leaves the store as
  // it was. With 500 coins and a price of 300, 200 is stored along with the ownership.
  PrefKeys::kTotalEarning.set(s, balance - price);
  PrefKeys::AnimalStatus(AnimalIndex).set(s, 1);
  const std::string left = std::to_string(balance - price);
  TotalEarning->text = left;
  engine().require<TweenSystem>().text(
      *TotalEarning, " " + left + " $ ", kPriceTweenSeconds,
      TextTweenOptions{.richText = true, .scramble = ScrambleMode::Numerals, .scrambleChars = "00"});
  purchaseSuccesfulpanel->setActive(true);
  buyButton->setActive(false);
  pricetag->setActive(false);
}

void AnimalSelectionScript::Next() {
  MenuHelpers::click();
  if (isOwned(AnimalIndex)) {
    // Stored counting from 1, as in onEnable: the animal at index 2 is saved as 3.
    PrefKeys::kSelectedAnimal.set(store(), AnimalIndex + 1);
    loadingPanel->setActive(true);
    start(WaitForLoading(NextSelectionPanel));
  } else {
    unlockPanel->setActive(true);
  }
}

void AnimalSelectionScript::UnlockPanelYesButton() {
  // BuyButton decides whether the purchase goes through. The unlock panel closes either way, and
  // when the coins fall short the insufficient-cash panel is already up.
  BuyButton();
  MenuHelpers::click();
  unlockPanel->setActive(false);
  // Reads the ownership again, which brings up the next button after a purchase and keeps the
  // price showing after a refusal.
  CheckLocks();
}

void AnimalSelectionScript::NO() {
  MenuHelpers::click();
  unlockPanel->setActive(false);
  CheckLocks();
}

void AnimalSelectionScript::OK() {
  MenuHelpers::click();
  insufficientCashPanel->setActive(false);
}

// ---- coins for ads

void AnimalSelectionScript::OpenFreeCashPanel() {
  MenuHelpers::click();
  freeCashPanel->setActive(true);
}

void AnimalSelectionScript::RewardedAdVideo() {
  Showadd();
  freeCashPanel->setActive(false);
}

void AnimalSelectionScript::Showadd() {
  // Asking for the ad pays nothing by itself; the coins come from the listener set in onEnable.
  // Without a facade the press does nothing.
  if (AdsPluginScript* ads = AdsPluginScript::Instance()) ads->ShowRewardedAd();
}

void AnimalSelectionScript::GiveReward() { PrefKeys::addToBalance(store(), kRewardCoins); }

void AnimalSelectionScript::UnlockcharacteronRewardedAdComplete() { CheckLocks(); }

// ---- leaving

void AnimalSelectionScript::Back() {
  MenuHelpers::interstitial();
  MenuHelpers::click();
  loadingPanel->setActive(true);
  start(WaitForLoading(mainMenupanel));
}

void AnimalSelectionScript::OpenURL(std::string url) {
  MenuHelpers::click();
  MenuHelpers::openUrl(engine(), url);
}

void AnimalSelectionScript::DoLoadingAnimation(GameObject* gameObjectToActivate) {
  start(WaitForLoading(Ref<GameObject>(gameObjectToActivate)));
}

// The target is taken by value so that the coroutine keeps its own Ref while it is suspended; a
// reference could outlive the temporary that DoLoadingAnimation passes.
Sequence AnimalSelectionScript::WaitForLoading(Ref<GameObject> objectToActivate) {
  co_await MenuLoading::panelTransition(engine(), loadingBar, timeToLoad, Ref<GameObject>(&gameObject()),
                                        objectToActivate, loadingPanel, MenuLoading::Order::TargetFirst);
}

}  // namespace prowl
