// The ad facade: the start step and terms dialog, the singleton across scene loads, the operations
// and their guards on both platforms, reloads after use, and the consent dialog flow.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/play/PrefKeys.h"
#include "packages/consent/ConsentDialog.h"
#include "packages/consent/TermsDialog.h"
#include "tests/game/ads/AdsTestFixture.h"

namespace prowl {
namespace {

using adstest::click;
using adstest::makeEngine;
using adstest::sdkCalls;
using adstest::store;

// Runs the ad facade inside a full engine: a test loads the Start scene, steps frames, clicks
// through the dialogs, and then checks the static consent flag, the stored preference, the log and
// the calls recorded by MobileAds. Tests that set kGDPRShown to 1 must do so before loading Start,
// because that is what skips the terms dialog. Most Android tests take a mark in the SDK call
// record just before the step they check, and run slightly over a second so that requested ads
// become ready. The desktop tests expect the SDK to receive nothing except a banner hide.
TEST(AdsStart, FirstLaunchShowsTheTermsDialogAndMarksItShownBeforeItCloses) {
  auto e = makeEngine("desktop");
  e->scenes().loadNow("Start");
  e->frame();
  GameObject* dialog = e->world().find("/ConsentUI/TermsDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->activeInHierarchy());
  EXPECT_EQ(dialog->getComponent<TermsDialog>()->termsUrl, "https://prowl.example/terms");
  EXPECT_EQ(dialog->getComponent<TermsDialog>()->privacyUrl, "https://prowl.example/privacy");
  // The preference is 1 while the dialog is still open and userConsent is still false, so it means
  // "shown", not "accepted". The relaunch test below depends on this.
  EXPECT_EQ(PrefKeys::kGDPRShown.get(store(*e)), 1);
  EXPECT_FALSE(AdsPluginScript::userConsent);
  e->frames(30);
  EXPECT_EQ(e->scenes().activeName(), "Start") << "nothing moves on while the dialog is open";

  click(*e, "/ConsentUI/TermsDialog/Accept");
  EXPECT_TRUE(e->log().contains("Accepted Terms of Service"));
  EXPECT_TRUE(AdsPluginScript::userConsent);
  // The log line and the flag are checked directly after the click, but the scene change is
  // checked only after one more frame.
  e->frame();
  EXPECT_EQ(e->scenes().activeBuildIndex(), 1);
  EXPECT_EQ(e->scenes().activeName(), "Splash");
  ASSERT_NE(AdsPluginScript::Instance(), nullptr) << "the facade outlives its scene";
  EXPECT_EQ(AdsPluginScript::Instance()->gameObject().path(), "/Ads");
}

TEST(AdsStart, ALaunchThatEndsWithTheDialogOpenSkipsItNextTime) {
  // The process id keeps test processes running at the same time out of each other's folder, and
  // the removal below clears what an earlier run with the same id may have left.
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-ads-relaunch-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  {
    // The inner block destroys the first engine before the second opens the same folder. That
    // folder is what carries kGDPRShown from one launch to the next.
    auto first = makeEngine("desktop", dir);
    first->scenes().loadNow("Start");
    first->frame();
    ASSERT_TRUE(first->require<ConsentService>().termsDialogOpen());
  }  // quits with the dialog still open

  auto second = makeEngine("desktop", dir);
  second->scenes().loadNow("Start");
  second->frame();
  EXPECT_EQ(second->world().find("/ConsentUI/TermsDialog"), nullptr) << "never built";
  EXPECT_TRUE(second->log().contains("Accepted Terms of Service"));
  EXPECT_EQ(second->scenes().activeName(), "Splash") << "reached in the facade's first frame";
  std::filesystem::remove_all(dir);
}

TEST(AdsStart, ALaterFacadeDestroysItselfAndTheFirstStaysTheInstance) {
  auto e = makeEngine("android");
  PrefKeys::kGDPRShown.set(store(*e), 1);
  e->scenes().loadNow("Start");
  // Read before any frame has run, so loading the scene must by itself be enough to set the
  // instance.
  AdsPluginScript* first = AdsPluginScript::Instance();
  ASSERT_NE(first, nullptr);
  e->frame();
  ASSERT_EQ(e->scenes().activeName(), "Splash");
  // A baseline for the count after the reloads. The line has already been written once by the
  // first facade, so an absolute check would not tell whether a copy wrote it again.
  const std::size_t loadsBefore = e->log().count("Accepted Terms of Service");

  // The start scene loaded again, and another scene carrying a facade of its own.
  e->scenes().loadNow("Start");
  test::loadScene(*e, R"({"objects": [ { "name": "Ads2", "components": [ { "type": "AdsPluginScript" } ] } ]})");
  e->frame();
  EXPECT_EQ(AdsPluginScript::Instance(), first);
  EXPECT_EQ(e->world().find("/Ads2"), nullptr);
  // Covers both copies at once: the one from the reloaded Start scene and the one on Ads2.
  EXPECT_EQ(e->world().findObjectsOfType<AdsPluginScript>().size(), 1u);
  EXPECT_EQ(e->log().count("Accepted Terms of Service"), loadsBefore) << "copies do not run the start step";
  // A copy that ran the start step would have gone on to Splash, so the inline scene still being
  // active is a second sign that none did.
  EXPECT_EQ(e->scenes().activeName(), "Inline");

  // Only the first one listens to the SDK: one completion, one event.
  int completions = 0;
  first->onRewardedAdComplete.addListener([&] { ++completions; });
  e->run(1.1f);
  ASSERT_TRUE(first->IsRewardedAwailable());
  first->ShowRewardedAd();
  ASSERT_EQ(e->require<MobileAds>().finishShownAd(), std::nullopt);
  EXPECT_EQ(completions, 1);
}

// An Android engine already past the terms step, with the facade alone in an empty scene. The
// engine owns the facade; the raw pointer stays usable across scene loads because the facade
// outlives them.
class AndroidFacade : public ::testing::Test {
 protected:
  AndroidFacade() : engine(makeEngine("android")) {
    PrefKeys::kGDPRShown.set(store(*engine), 1);
    engine->scenes().loadNow("Start");
    engine->frame();
    // The facade on its own: the splash it went on to gives way to an empty scene, so the menus'
    // own ad requests stay out of these tests.
    test::loadScene(*engine, R"({"objects": []})");
    ads = AdsPluginScript::Instance();
  }
  std::unique_ptr<Engine> engine;
  AdsPluginScript* ads = nullptr;
};

TEST_F(AndroidFacade, StartsTheAdsAndAsksForAConsentUpdate) {
  // Read from the beginning of the record without a mark, so the exact list also shows that
  // passing through the splash added no requests of its own.
  EXPECT_EQ(sdkCalls(*engine), (std::vector<std::string>{"loadAll", "consentUpdate"}));
  // Loading takes simulated time: nothing is available straight after the request, and the ads are
  // ready once 1.1 seconds have run.
  EXPECT_FALSE(ads->IsinterstitailaAvailable());
  engine->run(1.1f);
  EXPECT_TRUE(ads->IsinterstitailaAvailable());
  EXPECT_TRUE(ads->IsRewardedAwailable());
  EXPECT_TRUE(engine->log().contains("Consent status: Unknown, need consent: true"));
  EXPECT_TRUE(engine->log().contains(
      "Ad provider: id sim-1, name Simulated Ad Network, privacy policy https://ads.example/privacy, service area "
      "Worldwide"));

  // The failure has to be set on the simulator before the request that is meant to meet it.
  engine->require<MobileAds>().simulator()->setConsentFailure("no network");
  engine->require<MobileAds>().requestConsentUpdate();
  engine->run(1.1f);
  EXPECT_TRUE(engine->log().contains("Consent update failed: no network"));
}

TEST_F(AndroidFacade, ARewardedAdWatchedToTheEndRaisesTheEventOnceAndRequestsTheNext) {
  engine->run(1.1f);
  int completions = 0;
  ads->onRewardedAdComplete.addListener([&] { ++completions; });
  ads->ShowRewardedAd();
  // Showing uses up the loaded ad, so availability drops at once and returns only when the
  // replacement has loaded.
  EXPECT_FALSE(ads->IsRewardedAwailable());
  // Taken after the show call, so the list below holds only what finishing the ad caused.
  const std::size_t mark = engine->require<MobileAds>().next();
  ASSERT_EQ(engine->require<MobileAds>().finishShownAd(), std::nullopt);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(sdkCalls(*engine, mark), (std::vector<std::string>{"loadRewarded"}));
  // Gives the replacement time to load. The count staying at 1 shows that its arrival does not
  // raise the event again.
  engine->run(3);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(ads->IsRewardedAwailable());
}

TEST_F(AndroidFacade, ARewardedAdClosedEarlyPaysNothingAndIsReplacedToo) {
  engine->run(1.1f);
  int completions = 0;
  ads->onRewardedAdComplete.addListener([&] { ++completions; });
  // The second round can start only if closing the ad in the first one requested a replacement and
  // that replacement loaded.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(ads->IsRewardedAwailable()) << "round " << round;
    ads->ShowRewardedAd();
    const std::size_t mark = engine->require<MobileAds>().next();
    ASSERT_EQ(engine->require<MobileAds>().closeShownAd(), std::nullopt);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(sdkCalls(*engine, mark), (std::vector<std::string>{"loadRewarded"}));
    engine->run(1.1f);
  }
  EXPECT_TRUE(ads->IsRewardedAwailable()) << "the menus can offer a rewarded ad again";
}

TEST_F(AndroidFacade, EveryClosedInterstitialIsFollowedByARequestForTheNext) {
  engine->run(1.1f);
  ads->ShowInterstitial();
  EXPECT_TRUE(engine->world().find("/AdSimulator/FullScreen")->activeInHierarchy());
  const std::size_t mark = engine->require<MobileAds>().next();
  // Closes the ad through the simulator's own button, so the close reaches the facade by way of
  // the user interface rather than a direct call.
  click(*engine, "/AdSimulator/FullScreen/Close");
  EXPECT_EQ(sdkCalls(*engine, mark), (std::vector<std::string>{"loadInterstitial"}));
  engine->run(1.1f);
  EXPECT_TRUE(ads->IsinterstitailaAvailable());
}

TEST_F(AndroidFacade, BannerRequestsLoadAtTheirPositionAndShow) {
  // Plain functions, not member-function pointers: GCC 12's sanitized builds miscall those from arrays.
  struct Case {
    void (*request)(AdsPluginScript&);
    const char* position;
  };
  const Case cases[] = {{[](AdsPluginScript& a) { a.RequestBannerTop(); }, "Top"},
                        {[](AdsPluginScript& a) { a.RequestBannerTopLeft(); }, "TopLeft"},
                        {[](AdsPluginScript& a) { a.RequestBannerTopRight(); }, "TopRight"},
                        {[](AdsPluginScript& a) { a.RequestBannerBottomLeft(); }, "BottomLeft"},
                        {[](AdsPluginScript& a) { a.RequestBannerBottomRight(); }, "BottomRight"},
                        {[](AdsPluginScript& a) { a.RequestBannerBottom(); }, "Bottom"}};
  // The banners are requested one after another with no hide between them, and each request must
  // still give exactly one load and one show. For example, RequestBannerTopLeft gives
  // "loadBanner@TopLeft", then "showBanner".
  for (const Case& c : cases) {
    const std::size_t mark = engine->require<MobileAds>().next();
    c.request(*ads);
    EXPECT_EQ(sdkCalls(*engine, mark),
              (std::vector<std::string>{std::string("loadBanner@") + c.position, "showBanner"}));
    EXPECT_EQ(engine->require<MobileAds>().calls(mark)[0].size, "BANNER_SIZE_320_50");
  }
  engine->run(1.1f);
  EXPECT_TRUE(engine->require<MobileAds>().isBannerVisible());
  ads->HideBanner();
  EXPECT_FALSE(engine->require<MobileAds>().isBannerVisible());
}

TEST(DesktopFacade, ShowRequestsOnlyWriteTheirLogLines) {
  auto e = makeEngine("desktop");
  PrefKeys::kGDPRShown.set(store(*e), 1);
  e->scenes().loadNow("Start");
  e->frame();
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ads->RequestBannerTop();
  ads->RequestBannerBottomRight();
  ads->ShowBanner();
  ads->RequestInterstitial();
  ads->CreateAndLoadRewardedAd();
  ads->InitializeMobileAds();
  ads->DestroyInterstitial();
  // Longer than the 1.1 seconds after which ads are ready on Android, so the checks below cannot
  // pass merely because a load is still under way.
  e->run(2);
  EXPECT_FALSE(ads->IsinterstitailaAvailable());
  EXPECT_FALSE(ads->IsRewardedAwailable());
  ads->ShowInterstitial();
  ads->ShowRewardedAd();
  // The repeated call shows that the line is written per call: two rewarded requests give a count
  // of 2, one interstitial request gives 1.
  ads->ShowRewardedAd();
  EXPECT_EQ(e->log().count("Interstitial ad init is not available"), 1u);
  EXPECT_EQ(e->log().count("Rewarded Ad is not available"), 2u);
  EXPECT_TRUE(sdkCalls(*e).empty()) << "android-only calls never reach the SDK";
  // Hiding the banner does reach the SDK on desktop, so it has to come after the check that the
  // record is empty.
  ads->HideBanner();
  EXPECT_EQ(sdkCalls(*e), (std::vector<std::string>{"hideBanner"}));
  EXPECT_EQ(e->world().find("/AdSimulator"), nullptr);
}

// The parameter is the toggle's state when the dialog closes: true leaves personalised ads on,
// false switches them off.
class ConsentFlow : public ::testing::TestWithParam<bool> {};

TEST_P(ConsentFlow, TheDialogsChoiceSetsUserConsent) {
  const bool allow = GetParam();
  auto e = makeEngine("desktop");
  PrefKeys::kGDPRShown.set(store(*e), 1);
  e->scenes().loadNow("Start");
  e->frame();
  AdsPluginScript* ads = AdsPluginScript::Instance();
  ASSERT_TRUE(AdsPluginScript::userConsent) << "set by the terms step";
  // Start from the other answer, so the dialog's choice is what the checks below see.
  AdsPluginScript::userConsent = !allow;

  ads->ShowPrivacyDialog();
  auto* dialog = e->require<ConsentService>().consentDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->sections.size(), 1u);
  EXPECT_EQ(dialog->sections[0].id, "Ads");
  const auto text = [&](const char* path) { return e->world().find(path)->getComponent<Text>()->text; };
  EXPECT_EQ(text("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Title"), "Ads Personalization");
  EXPECT_EQ(text("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Description"),
            "When enabled, you'll see ads that are more relevant to you. Otherwise, you will still receive ads, but "
            "they will no longer be tailored toward you.");
  Toggle* toggle = dialog->toggleFor("Ads");
  ASSERT_NE(toggle, nullptr);
  // On in both runs. With allow true, userConsent was just set to false, so the toggle's starting
  // state does not mirror that flag.
  EXPECT_TRUE(toggle->isOn);
  std::vector<std::string> urls;
  for (const auto& l : dialog->links) urls.push_back(l.url);
  // The comparison includes the order. Link objects are numbered from zero, so Link2 below is the
  // third address, the game's own.
  EXPECT_EQ(urls, (std::vector<std::string>{"https://ads.example/privacy", "https://engine.example/privacy",
                                            "https://prowl.example/privacy", "https://ads2.example/privacy",
                                            "https://analytics.example/privacy"}));
  EXPECT_EQ(text("/ConsentUI/ConsentDialog/Panel/Links/Link2/Text"), "Prowl privacy policy");

  // The toggle starts on, so only the refusing run has to click it.
  if (!allow) click(*e, "/ConsentUI/ConsentDialog/Panel/Sections/Ads/Toggle");
  e->frames(3);
  EXPECT_EQ(AdsPluginScript::userConsent, !allow) << "nothing changes before the dialog closes";
  click(*e, "/ConsentUI/ConsentDialog/Panel/Close");
  e->frame();
  EXPECT_EQ(AdsPluginScript::userConsent, allow);
  EXPECT_EQ(ads->consentStatus(), allow ? ConsentStatus::Personalized : ConsentStatus::NonPersonalized);
  EXPECT_TRUE(sdkCalls(*e).empty()) << "the choice stays in the facade";
}

// Bool() supplies false and true, so the flow runs once for each answer.
INSTANTIATE_TEST_SUITE_P(ToggleOnAndOff, ConsentFlow, ::testing::Bool());

}  // namespace
}  // namespace prowl
