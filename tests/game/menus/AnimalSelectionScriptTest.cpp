// The animal roster of the MainMenu scene: ownership on a fresh install, the arrows at both ends,
// the purchase with its dialogs and text tween, confirming an animal and the hunt that uses it,
// rewarded coins, and roster data that is refused at load.
#include "engine/core/DataError.h"
#include "engine/input/InputSystem.h"
#include "engine/model/ModelRenderer.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsPluginScript.h"
#include "game/menus/AnimalSelectionScript.h"
#include "game/menus/ModeSelectionScript.h"
#include "game/menus/RosterBackdrop.h"
#include "game/player/lionSpac.h"
#include "tests/game/ads/AdsTestFixture.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// Fixture for driving the roster panel of a loaded MainMenu scene. The helpers look objects up on
// each call instead of keeping pointers, because several tests open the roster more than once and
// a pointer from an earlier opening might no longer belong to the panel on screen. Child paths are
// given relative to the panel and completed by in().
class RosterTest : public MenusTest {
 protected:
  // Takes the player's route through Play rather than switching the panel on, so the roster's own
  // entry code runs after the main menu has closed. The one-second run outlasts the loading
  // transition. A failed ASSERT here returns only from this helper; the calling test goes on.
  void openRoster() {
    openMainMenu();
    click("/Canvas/MainMenuPanel/Menu/PlayButton");
    engine.run(1);
    ASSERT_TRUE(shown(kRoster));
    ASSERT_FALSE(shown(kMain));
  }
  AnimalSelectionScript& roster() { return *object(kRoster).getComponent<AnimalSelectionScript>(); }
  std::string in(const std::string& child) { return std::string(kRoster) + "/" + child; }
  float bar(const std::string& child) { return object(in(child)).getComponent<Slider>()->value(); }
  // Clicks through the UI, one animal per click. At the last animal the arrow is hidden, so the
  // end-of-list test calls RightButtonFun() directly instead.
  void right(int times = 1) {
    for (int i = 0; i < times; ++i) click(in("RightButton"));
  }
  int coins() { return PrefKeys::kTotalEarning.get(store()); }
  // Takes the zero-based roster index. The stored selection counts from one, so the animal at
  // index 2 is owned(2) here but 3 in kSelectedAnimal.
  int owned(int index) { return PrefKeys::AnimalStatus(index).get(store()); }
};

TEST_F(RosterTest, AFreshInstallOwnsTheFirstAnimalAndShowsPricesOfTheOthers) {
  openRoster();
  EXPECT_EQ(owned(0), 1);
  // One-based: 1 means the animal at index 0.
  EXPECT_EQ(PrefKeys::kSelectedAnimal.get(store()), 1);
  EXPECT_FALSE(shown(in("PriceTag")));
  EXPECT_FALSE(shown(in("BuyButton")));
  EXPECT_TRUE(shown(in("SelectButton")));
  EXPECT_EQ(text(in("Banner/Name")), "Cheetah");

  right();
  EXPECT_EQ(roster().AnimalIndex, 1);
  EXPECT_TRUE(shown(in("PriceTag")));
  // Compared with the roster's own price list, so changing a price in the scene does not break the
  // test.
  EXPECT_EQ(text(in("PriceTag/Cash")), std::to_string(roster().prices[1]));
  EXPECT_TRUE(shown(in("BuyButton")));
  EXPECT_FALSE(shown(in("SelectButton")));
  EXPECT_EQ(text(in("Banner/Name")), "Leopard");

  // The bars start empty and settle on the animal's stat values after their one-second tween.
  EXPECT_FLOAT_EQ(bar("Stats/SpeedBar"), 0);
  engine.run(1.1f);
  // The expected values come from the animal's own stats component, not from constants. The null
  // check must stay fatal because the next lines dereference the pointer.
  const lionSpac* stats = AnimalSelectionScript::statsOf(*roster().Animals[1]);
  ASSERT_NE(stats, nullptr);
  EXPECT_FLOAT_EQ(bar("Stats/SpeedBar"), stats->Speed);
  // The power bar is fed from the Damage field.
  EXPECT_FLOAT_EQ(bar("Stats/PowerBar"), stats->Damage);
}

TEST_F(RosterTest, TheArrowsStopAtBothEndsAndHideThere) {
  openRoster();
  const int last = static_cast<int>(roster().Animals.size()) - 1;
  // Other tests here walk as far as index 5, so a shorter roster would break them too. Six animals
  // give last = 5.
  ASSERT_GE(last, 5) << "a roster of at least six big cats";
  EXPECT_FALSE(shown(in("LeftButton")));
  EXPECT_TRUE(shown(in("RightButton")));
  // Called directly because the arrow is hidden at this end: the index must hold at 0 even if the
  // handler runs anyway.
  roster().LeftButtonFun();
  EXPECT_EQ(roster().AnimalIndex, 0);
  EXPECT_FALSE(shown(in("LeftButton")));

  // Starting from index 0, exactly last clicks reach the final animal.
  right(last);
  EXPECT_EQ(roster().AnimalIndex, last);
  EXPECT_FALSE(shown(in("RightButton")));
  EXPECT_TRUE(shown(in("LeftButton")));
  roster().RightButtonFun();
  EXPECT_EQ(roster().AnimalIndex, last);

  click(in("LeftButton"));
  EXPECT_EQ(roster().AnimalIndex, last - 1);
  EXPECT_TRUE(shown(in("RightButton")));
}

TEST_F(RosterTest, BuyingPaysThePriceOnlyWhenTheCoinsSufficeAndNeverTwice) {
  struct Case {
    const char* name;
    int extraCoins;  // over the price
    bool ownedBefore;
    bool bought;
    bool insufficient;
  };
  const Case cases[] = {
      {"exactly the price", 0, false, true, false},
      {"one coin short", -1, false, false, true},
      {"plenty", 250, false, true, false},
      {"already owned", 250, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store keeps its values from case to case, and the first case buys this animal. Without
    // the reset the later cases would start with it owned.
    PrefKeys::AnimalStatus(2).set(store(), c.ownedBefore ? 1 : 0);
    openRoster();
    right(2);
    const int price = roster().prices[2];
    ASSERT_GT(price, 0);
    // Set once the roster is open, when the price can be read. For a price of 500 the "one coin
    // short" case gets 499 coins and "plenty" gets 750.
    PrefKeys::kTotalEarning.set(store(), price + c.extraCoins);
    // Bypasses the UI because an owned animal hides its buy button, yet the handler must still
    // refuse to charge for it.
    roster().BuyButton();
    // With a price of 500 and 250 extra coins, a purchase leaves 250, while the already owned
    // animal leaves all 750 untouched.
    EXPECT_EQ(coins(), c.bought ? c.extraCoins : price + c.extraCoins);
    // The || binds tighter than the ?:, so this reads as (bought or owned before) ? 1 : 0.
    EXPECT_EQ(owned(2), c.bought || c.ownedBefore ? 1 : 0);
    EXPECT_EQ(shown(in("PurchaseSuccessPanel")), c.bought);
    EXPECT_EQ(shown(in("InsufficientCashPanel")), c.insufficient);
    if (c.bought) {
      EXPECT_FALSE(shown(in("BuyButton")));
      EXPECT_FALSE(shown(in("PriceTag")));
    }
    if (c.insufficient) {
      // Also proves that the dialog can be dismissed.
      click(in("InsufficientCashPanel/Box/OkButton"));
      EXPECT_FALSE(shown(in("InsufficientCashPanel")));
    }
  }
}

TEST_F(RosterTest, ClosingThePurchaseSuccessDialogOffersTheBoughtCatAtOnce) {
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Escape" : "its button");
    // The first pass buys this cat, so the second has to take it away again before the roster
    // opens.
    PrefKeys::AnimalStatus(1).set(store(), 0);
    openRoster();
    right();
    PrefKeys::kTotalEarning.set(store(), roster().prices[1]);
    click(in("BuyButton"));
    engine.frame();
    ASSERT_TRUE(shown(in("PurchaseSuccessPanel")));
    // After a purchase with the buy button, the confirm button stays hidden until the success
    // dialog closes. Buying through the unlock dialog differs: there it is back while the success
    // dialog is still up.
    EXPECT_FALSE(shown(in("SelectButton")));
    if (byKey) {
      Input& input = engine.require<InputSystem>().input();
      // The key goes down and up on either side of a frame, so the menu sees it held for one frame
      // and it is not left down afterwards.
      input.injectKey(Key::Escape, KeyAction::Down);
      engine.frame();
      input.injectKey(Key::Escape, KeyAction::Up);
    } else {
      click(in("PurchaseSuccessPanel/Box/CloseButton"));
    }
    // Time for the dialog to finish closing before its visibility is checked.
    engine.run(0.5f);
    EXPECT_FALSE(shown(in("PurchaseSuccessPanel")));
    EXPECT_TRUE(shown(kRoster)) << "Escape closed the dialog, not the roster";
    EXPECT_TRUE(shown(in("SelectButton"))) << "no arrow pressed in between";
    EXPECT_FALSE(shown(in("BuyButton")));
  }
}

TEST_F(RosterTest, ThePurchaseTweensTheBalanceLabelAndItEndsAsThePlainBalance) {
  openRoster();
  right();
  // Paying the price leaves exactly 1234, the number the label must end on.
  PrefKeys::kTotalEarning.set(store(), roster().prices[1] + 1234);
  roster().BuyButton();
  // The two runs bracket the end of the tween: at 1.9 s it must still be going, at 2.2 s it must
  // be done. A change of its length has to stay between these or move them.
  engine.run(1.9f);
  // Looks only for the dollar suffix, since the number shown in mid-tween depends on frame timing.
  EXPECT_NE(text(in("Coins/TotalEarning")).find(" $"), std::string::npos) << "the tween shows the dollar form";
  engine.run(0.3f);
  EXPECT_EQ(text(in("Coins/TotalEarning")), "1234");
}

TEST_F(RosterTest, ConfirmingALockedAnimalAsksToBuyItFirst) {
  openRoster();
  right(3);
  const int price = roster().prices[3];
  // Exactly the price, so the purchase leaves a balance of 0 for the next step.
  PrefKeys::kTotalEarning.set(store(), price);
  click(in("BuyButton"));
  click(in("PurchaseSuccessPanel/Box/CloseButton"));
  EXPECT_EQ(owned(3), 1);

  // Not enough for the next one: confirm opens the unlock dialog, yes ends on the coins dialog.
  right();
  // Called directly because a locked animal hides the confirm button. The purchase above spent
  // every coin, so the animal at index 4 cannot be paid for.
  roster().Next();
  EXPECT_TRUE(shown(in("UnlockPanel")));
  click(in("UnlockPanel/Box/YesButton"));
  EXPECT_FALSE(shown(in("UnlockPanel")));
  EXPECT_TRUE(shown(in("InsufficientCashPanel")));
  EXPECT_EQ(owned(4), 0);
  EXPECT_TRUE(shown(in("BuyButton")));
  click(in("InsufficientCashPanel/Box/OkButton"));

  // With the coins, yes buys it and the confirm button comes back at once.
  PrefKeys::kTotalEarning.set(store(), roster().prices[4]);
  // The same animal again, still locked after the failed attempt; only the balance has changed.
  roster().Next();
  click(in("UnlockPanel/Box/YesButton"));
  EXPECT_EQ(owned(4), 1);
  EXPECT_TRUE(shown(in("PurchaseSuccessPanel")));
  EXPECT_TRUE(shown(in("SelectButton")));
  EXPECT_FALSE(shown(in("BuyButton")));
  // Charged once, although the purchase went through the unlock dialog rather than the buy button.
  EXPECT_EQ(coins(), 0);

  // "Not now" leaves everything as it was.
  right();
  roster().Next();
  click(in("UnlockPanel/Box/NoButton"));
  EXPECT_FALSE(shown(in("UnlockPanel")));
  EXPECT_EQ(owned(5), 0);
}

TEST_F(RosterTest, TheConfirmedAnimalIsStoredAndTheHuntPlaysIt) {
  // Ownership has to be in the store before the roster opens, so that the confirm button is
  // offered at index 2.
  PrefKeys::AnimalStatus(2).set(store(), 1);
  openRoster();
  right(2);
  click(in("SelectButton"));
  // Index 2 is stored as 3, one above its place in the roster.
  EXPECT_EQ(PrefKeys::kSelectedAnimal.get(store()), 3);
  engine.run(1);
  EXPECT_TRUE(shown(kMode));
  EXPECT_FALSE(shown(kRoster));

  // Back in the roster the choice starts over until an animal is confirmed again.
  click("/Canvas/ModeSelectionPanel/Box/BackButton");
  engine.run(1);
  ASSERT_TRUE(shown(kRoster));
  // Reopening the roster overwrites the stored 3 with 1, which is why the choice is stored again
  // by hand before the hunt loads.
  EXPECT_EQ(PrefKeys::kSelectedAnimal.get(store()), 1);
  EXPECT_EQ(roster().AnimalIndex, 0);

  // The hunt dresses the player as the stored roster animal.
  const std::string expected = roster().Animals[2]->gameObject().getComponent<ModelRenderer>()->model;
  PrefKeys::kSelectedAnimal.set(store(), 3);
  // Static state that the mode panel would normally set; the test skips that panel and goes
  // straight to the hunt.
  ModeSelectionScript::modeno = 1;
  // The expected model name was copied into a string beforehand, so the comparison does not depend
  // on the menu's cat surviving this load.
  engine.scenes().loadNow("GamePlay");
  engine.frame();
  auto* model = engine.world().find("/Player/Model")->getComponent<ModelRenderer>();
  EXPECT_EQ(model->model, expected);
}

TEST_F(RosterTest, TheBackdropShowsTheSelectedCatWhileTheRosterIsClosed) {
  // Stored before the menu opens, so the backdrop has it from its first frame. The value 4 is
  // index 3.
  PrefKeys::kSelectedAnimal.set(store(), 4);
  openMainMenu();
  auto* backdrop = engine.world().findObjectOfType<RosterBackdrop>();
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->shownIndex(), 3);
  AnimalSelectionScript& r = *backdrop->roster;
  const glm::vec3 rig = r.cam->transform().position();
  const glm::vec3 cat = r.Animals[3]->position();
  EXPECT_NEAR(rig.x, cat.x + r.cameraOffset.x, 0.01f) << "the menu opens on the chosen cat";

  PrefKeys::kSelectedAnimal.set(store(), 0);  // a fresh install: the first cat
  // Subtracting one from 0 would give -1, so the index is held at the first cat. No frame runs
  // between the write and this check, so shownIndex() must follow the store at the moment of the
  // call.
  EXPECT_EQ(backdrop->shownIndex(), 0);
  PrefKeys::kSelectedAnimal.set(store(), 99);
  // 99 would be index 98; it is held at the last cat, index 5 in a roster of six.
  EXPECT_EQ(backdrop->shownIndex(), static_cast<int>(r.Animals.size()) - 1);
}

TEST_F(RosterTest, ARewardedAdPaysOneHundredWhileTheRosterIsOpen) {
  // The facade has to be started first: the test needs its instance to raise the reward event.
  startWithFacade();
  openRoster();
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ASSERT_NE(ads, nullptr);
  const int before = coins();
  // Raises the completion event by hand, standing in for a watched ad that the desktop cannot
  // load.
  ads->onRewardedAdComplete.raise(engine.log());
  EXPECT_EQ(coins(), before + 100) << "paid once: the main menu is closed";

  // On the desktop no ad loads: no offer of coins for one, and the advice names only hunts.
  EXPECT_FALSE(shown(in("FreeCoinsButton")));
  right();
  // Relies on the second animal costing more than the balance, which includes the 100 coins just
  // paid.
  roster().BuyButton();
  ASSERT_TRUE(shown(in("InsufficientCashPanel")));
  EXPECT_EQ(text(in("InsufficientCashPanel/Box/Text")), "Win hunts for more coins.");
  click(in("InsufficientCashPanel/Box/OkButton"));

  click(in("BackButton"));
  engine.run(1);
  ASSERT_TRUE(shown(kMain));
  ads->onRewardedAdComplete.raise(engine.log());
  // Two events, one payment each. If the roster were still listening after it closed, the total
  // would be 300.
  EXPECT_EQ(coins(), before + 200) << "the main menu pays now, and the roster no longer does";
}

// With the ad simulator the offer is made, and watching its ad to the end pays.
TEST(RosterAds, WithAdsTheFreeCoinsOfferShowsItsAdAndPaysWhenItWasWatched) {
  auto engine = adstest::makeEngine("android");
  Store& store = adstest::store(*engine);
  PrefKeys::kGDPRShown.set(store, 1);
  engine->scenes().loadNow("Start");
  // At most 600 frames, so a start that gets stuck fails at the assertion below instead of looping
  // forever.
  for (int i = 0; i < 600 && engine->scenes().activeName() != "MainMenu"; ++i) engine->frame();
  ASSERT_EQ(engine->scenes().activeName(), "MainMenu");
  engine->run(2.5f);
  EXPECT_TRUE(engine->world().find("/Canvas/MainMenuPanel/RewardButton")->activeInHierarchy());
  adstest::click(*engine, "/Canvas/MainMenuPanel/Menu/PlayButton");
  engine->run(1);
  AdSimulator& ads = *engine->require<MobileAds>().simulator();
  // Conditional, so the test works whether or not an interstitial came up, but one that did must
  // be closed before the roster is used.
  if (ads.shown() != AdSimulator::Shown::None) {  // Play's interstitial
    ASSERT_FALSE(ads.close());
  }
  engine->run(1.5f);  // the next rewarded ad loads
  ASSERT_TRUE(ads.rewardedLoaded());
  const std::string roster = kRoster;
  adstest::click(*engine, roster + "/FreeCoinsButton");
  adstest::click(*engine, roster + "/FreeCashPanel/Box/WatchButton");
  ASSERT_EQ(ads.shown(), AdSimulator::Shown::Rewarded);
  // Read while the ad is still showing: the difference below is then the reward alone, and coins
  // paid before the ad finished would make the test fail.
  const int before = PrefKeys::kTotalEarning.get(store);
  ASSERT_FALSE(ads.finish());
  engine->frame();
  EXPECT_EQ(PrefKeys::kTotalEarning.get(store), before + 100);

  adstest::click(*engine, roster + "/RightButton");
  engine->require<UiSystem>().click(*engine->world().find(roster + "/BuyButton"));
  EXPECT_EQ(engine->world().find(roster + "/InsufficientCashPanel/Box/Text")->getComponent<Text>()->text,
            "Win hunts or watch an ad for more coins.");
}

// ---- roster data refused at load

class RosterDataTest : public MenusTest {
 protected:
  // Returns the load error's text, or an empty string when the scene loads. An empty text contains
  // none of the expected places, so a case that is wrongly accepted fails as well. Exceptions of
  // other types are not caught and fail the test by themselves.
  std::string refusal(const std::string& json) {
    try {
      loadScene(engine, json);
    } catch (const DataError& e) {
      return e.what();
    }
    return "";
  }
};

// Builds a scene with one Cat and one Roster. The animals and prices are pasted in as raw JSON, so
// callers must pass complete array texts. With stats false the Cat keeps only its Transform.
std::string rosterScene(const std::string& animals, const std::string& prices, bool stats = true) {
  const std::string stat = stats ? R"(,{"type":"lionSpac","Speed":5,"Damage":4})" : "";
  return R"({"objects":[{"name":"Cat","components":[{"type":"Transform"})" + stat +
         R"(]},{"name":"Roster","components":[{"type":"AnimalSelectionScript","Animals":)" + animals + R"(,"prices":)" +
         prices + "}]}]}";
}

TEST_F(RosterDataTest, ARosterThatCannotShowItsAnimalsIsRefusedByPlace) {
  struct Case {
    const char* name;
    std::string scene;
    std::string place;
  };
  // The place is the part of the message that leads to the bad value: "/prices" when the whole
  // list is at fault, "/prices/0" for its first entry.
  const Case cases[] = {
      {"no animals", rosterScene("[]", "[]"), "/Animals"},
      {"a price short", rosterScene(R"(["#/Cat"])", "[]"), "/prices"},
      {"a negative price", rosterScene(R"(["#/Cat"])", "[-5]"), "/prices/0"},
      {"an animal without stats", rosterScene(R"(["#/Cat"])", "[0]", false), "/Animals/0"},
      {"a dangling animal", rosterScene(R"(["#/Nobody"])", "[0]"), "Animals"},
      {"an unknown animal info",
       R"({"objects":[{"name":"V","components":[{"type":"RenderAnimalStats","RenderAniamlsSpecs":["unicorn"]}]}]})",
       "RenderAniamlsSpecs/0"},
      {"an animal info named by a path",
       R"({"objects":[{"name":"V","components":[{"type":"RenderAnimalStats","playerspecs":["../scenes/MainMenu"]}]}]})",
       "playerspecs/0"},
      {"stats without their models",
       R"({"objects":[{"name":"V","components":[{"type":"RenderAnimalStats","RenderAniamlsSpecs":["lion"]}]}]})",
       "/RenderAniamlsSpecs"},
  };
  for (const Case& c : cases) {
    const std::string message = refusal(c.scene);
    EXPECT_NE(message.find(c.place), std::string::npos) << c.name << ": " << message;
  }
  // The control case: the same builder with good data must load, so the refusals above come from
  // the varied values and not from the scene's frame.
  EXPECT_EQ(refusal(rosterScene(R"(["#/Cat"])", "[0]")), "") << "a sound one-animal roster loads";
}

}  // namespace
}  // namespace prowl::test
