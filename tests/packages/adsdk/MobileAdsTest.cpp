// The ads SDK: nothing on desktop; on android the simulator's timed loads, full-screen test ads,
// banner strip, events, consent update and call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "packages/adsdk/AdSimulator.h"
#include "packages/adsdk/AdsdkAutomation.h"
#include "packages/adsdk/AdsdkPackage.h"
#include "packages/adsdk/MobileAds.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Runs the ads SDK in a test engine on two platforms. On desktop the calls are only logged as
// unavailable, while on android a simulator answers loads and consent requests after about a
// second and draws its test ads as widgets under /AdSimulator. The tests share a fixture that
// builds the engine and installs the ads package. They make calls, let time pass with engine.run,
// then check the widgets, the event counters and the call log, which holds both the calls and the
// events that follow from them in one list.
EngineConfig platformConfig(const char* platform) {
  EngineConfig c = test::testConfig();
  c.platform = platform;
  return c;
}

// Modules go in first, then the ads package, and only then is MobileAds looked up, since the
// package is what provides it. The platform is fixed when the engine is built, so a test for
// another platform derives from this class and passes its name.
class AdsFixture : public ::testing::Test {
 protected:
  explicit AdsFixture(const char* platform = "android") : engine(platformConfig(platform)) {
    installEngineModules(engine);
    installAdsdk(engine);
    ads = &engine.require<MobileAds>();
    test::loadScene(engine, R"({"objects": [ { "name": "Game" } ]})");
    engine.frame();
  }

  // Joins each entry to one "kind:result" string, such as "loadBanner:unavailable", so a whole run
  // of the log compares in one expectation. Pass an earlier next() as since to leave out what came
  // before.
  std::vector<std::string> kinds(std::size_t since = 0) const {
    std::vector<std::string> out;
    for (const auto& c : ads->calls(since)) out.push_back(c.kind + ":" + c.result);
    return out;
  }
  // A widget that was never created counts as inactive, the same as one that is hidden. On success
  // the whole parent chain is active too, not just the object itself.
  bool active(const char* path) {
    GameObject* o = engine.world().find(path);
    return o && o->activeInHierarchy();
  }
  // Counts raises of an event from now on.
  int* counter(Event<>& e) {
    // Each count has its own heap allocation because the listener and the test keep a raw pointer
    // to it. Plain ints in the vector would move when a second counter makes it grow.
    counts.push_back(std::make_unique<int>(0));
    int* n = counts.back().get();
    e.addListener([n] { ++*n; });
    return n;
  }

  Engine engine;
  MobileAds* ads = nullptr;
  std::vector<std::unique_ptr<int>> counts;
};

class DesktopAds : public AdsFixture {
 protected:
  DesktopAds() : AdsFixture("desktop") {}
};

TEST_F(DesktopAds, NothingLoadsAndEveryCallIsOnlyLogged) {
  std::string failure;
  ads->setConsentFailureHandler([&](const std::string& d) { failure = d; });
  ads->loadBanner(BannerPosition::Top);
  ads->showBanner();
  ads->loadInterstitial();
  ads->loadRewarded();
  // Logged as one loadAll entry, not as one entry per kind of ad.
  ads->loadAll();
  ads->requestConsentUpdate();
  EXPECT_TRUE(failure.empty()) << "answers come on a later frame";
  engine.run(3);
  EXPECT_FALSE(ads->available());
  EXPECT_FALSE(ads->isInterstitialLoaded());
  EXPECT_FALSE(ads->isRewardedLoaded());
  EXPECT_FALSE(ads->isBannerVisible());
  EXPECT_EQ(engine.world().find("/AdSimulator"), nullptr) << "no test-ad widgets on desktop";
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loadBanner:unavailable", "showBanner:unavailable",
                                               "loadInterstitial:unavailable", "loadRewarded:unavailable",
                                               "loadAll:unavailable", "consentUpdate:unavailable"}));
  EXPECT_EQ(failure, "the ads SDK is not available on this platform");
  // A returned value is the reason for a refusal, and nullopt means success. With no ad showing,
  // both ways of ending one refuse.
  EXPECT_TRUE(ads->finishShownAd().has_value());
  EXPECT_TRUE(ads->closeShownAd().has_value());
}

class AndroidAds : public AdsFixture {};

TEST_F(AndroidAds, LoadsCompleteAboutASecondLaterInRealTimeEvenWhileGameTimeStands) {
  int* loaded = counter(ads->interstitialLoaded);
  engine.time().timeScale = 0;  // a paused game still gets its ads
  ads->loadInterstitial();
  // The second request joins the one under way: it is logged, but only one loaded event follows.
  ads->loadInterstitial();
  EXPECT_EQ(kinds(), (std::vector<std::string>{"loadInterstitial:requested", "loadInterstitial:already loading"}));
  // Together the two runs make 1.1 s, which brackets the load between 0.9 s and 1.1 s.
  engine.run(0.9f);
  EXPECT_FALSE(ads->isInterstitialLoaded());
  engine.run(0.2f);
  EXPECT_TRUE(ads->isInterstitialLoaded());
  EXPECT_EQ(*loaded, 1);
  ads->loadInterstitial();
  EXPECT_EQ(ads->calls().back().result, "already loaded");
}

TEST_F(AndroidAds, AShownInterstitialCoversTheScreenUntilItsCloseButtonIsPressed) {
  int* closed = counter(ads->interstitialClosed);
  // Showing before anything is loaded does nothing but log the reason. The show is not remembered
  // for later, unlike that of a banner.
  ads->showInterstitial();
  EXPECT_EQ(ads->calls().back().result, "not loaded");
  ads->loadInterstitial();
  engine.run(1.1f);
  ads->showInterstitial();
  EXPECT_EQ(ads->calls().back().result, "shown");
  EXPECT_FALSE(ads->isInterstitialLoaded()) << "a shown ad is used up";
  ASSERT_TRUE(active("/AdSimulator/FullScreen"));
  EXPECT_EQ(engine.world().find("/AdSimulator/FullScreen/Title")->getComponent<Text>()->text, "Test Interstitial Ad");
  EXPECT_EQ(engine.world().find("/AdSimulator/FullScreen/Badge")->getComponent<Text>()->text, "TEST AD");
  engine.run(1.1f);
  EXPECT_EQ(engine.world().find("/AdSimulator/FullScreen/Countdown")->getComponent<Text>()->text, "Closes in 4 s");
  // The whole window belongs to the ad: a press anywhere lands on its widgets.
  auto& ui = engine.require<UiSystem>();
  ui.layout();
  GameObject* hit = ui.hitTest({960, 540});
  ASSERT_NE(hit, nullptr);
  EXPECT_TRUE(hit->path().starts_with("/AdSimulator/FullScreen"));

  // A click returns the reason it was refused, so nullopt means the button took the press. The ad
  // is gone and its closed event raised at once, with no frame run in between.
  EXPECT_EQ(ui.click(*engine.world().find("/AdSimulator/FullScreen/Close")), std::nullopt);
  EXPECT_FALSE(active("/AdSimulator/FullScreen"));
  EXPECT_EQ(*closed, 1);
  // The entry at next() - 1 is the newest one, so this reads just the event raised by the close.
  EXPECT_EQ(kinds(ads->next() - 1), (std::vector<std::string>{"interstitialClosed:closed"}));
  EXPECT_TRUE(ads->closeShownAd().has_value()) << "nothing left to close";
}

TEST_F(AndroidAds, ARewardedAdPaysOnlyWhenWatchedToTheEnd) {
  int* rewards = counter(ads->rewardCompleted);
  int* closed = counter(ads->rewardedClosed);
  // Each round needs a fresh load, because showing uses the ad up. A failed ASSERT leaves only
  // this lambda, not the test around it.
  auto showOne = [&] {
    ads->loadRewarded();
    engine.run(1.1f);
    ads->showRewarded();
    ASSERT_EQ(ads->calls().back().result, "shown");
  };

  showOne();
  // Closing early raises the closed event but pays nothing.
  EXPECT_EQ(ads->closeShownAd(), std::nullopt);
  EXPECT_EQ(*rewards, 0);
  EXPECT_EQ(*closed, 1);

  showOne();
  // Finishing stands for watching to the end: it pays the reward and also closes the ad, so both
  // counters go up.
  EXPECT_EQ(ads->finishShownAd(), std::nullopt);
  EXPECT_EQ(*rewards, 1);
  EXPECT_EQ(*closed, 2);

  // Left alone, the countdown runs out and the reward is paid once.
  showOne();
  // Stops half a second short of the end. The next 1.0 s passes the end by half a second, and the
  // second after that would show up a reward paid twice.
  engine.run(static_cast<float>(AdSimulator::kRewardedSeconds) - 0.5f);
  EXPECT_EQ(*rewards, 1);
  EXPECT_TRUE(active("/AdSimulator/FullScreen"));
  engine.run(1.0f);
  EXPECT_EQ(*rewards, 2);
  EXPECT_FALSE(active("/AdSimulator/FullScreen"));
  engine.run(1.0f);
  EXPECT_EQ(*rewards, 2);
}

TEST_F(AndroidAds, OnlyOneFullScreenAdAtATime) {
  ads->loadAll();
  engine.run(1.1f);
  ads->showRewarded();
  // The rewarded ad holds the screen, so this show is refused although its own ad is loaded.
  ads->showInterstitial();
  EXPECT_EQ(ads->calls().back().result, "another ad is showing");
  EXPECT_TRUE(ads->isInterstitialLoaded()) << "the refused show keeps its ad";
}

TEST_F(AndroidAds, ABannerIsAStripOfItsSizeAtItsPositionWhileShown) {
  ads->loadBanner(BannerPosition::BottomLeft, "BANNER_SIZE_320_50");
  // The show comes before the load has finished and is remembered, so the banner appears by itself
  // once loaded.
  ads->showBanner();
  EXPECT_EQ(ads->calls().back().result, "shows when loaded");
  EXPECT_FALSE(active("/AdSimulator/Banner"));
  engine.run(1.1f);
  ASSERT_TRUE(active("/AdSimulator/Banner"));
  auto* rt = engine.world().find("/AdSimulator/Banner")->getComponent<RectTransform>();
  // The widget takes its size from the numbers in the size name, here 320 by 50. BottomLeft puts
  // both anchor and pivot at (0, 0), which keeps the strip's corner in the screen's corner.
  EXPECT_EQ(rt->sizeDelta, glm::vec2(320, 50));
  EXPECT_EQ(rt->anchorMin, glm::vec2(0, 0));
  EXPECT_EQ(rt->pivot, glm::vec2(0, 0));

  ads->hideBanner();
  EXPECT_FALSE(active("/AdSimulator/Banner"));
  // Hiding keeps the loaded banner, so it returns at once without another load.
  ads->showBanner();
  EXPECT_TRUE(active("/AdSimulator/Banner"));

  // A new request moves the banner once it has loaded, and survives a scene switch.
  ads->loadBanner(BannerPosition::TopRight, "BANNER_SIZE_320_50");
  // No new showBanner is needed: the banner still counts as shown, so the replacement appears when
  // its load ends.
  EXPECT_FALSE(active("/AdSimulator/Banner")) << "the old banner is replaced";
  test::loadScene(engine, R"({"objects": [ { "name": "Other" } ]})", "Other");
  engine.run(1.1f);
  ASSERT_TRUE(active("/AdSimulator/Banner"));
  // The pointer was taken before the scene switch. It still serves because the banner's widget is
  // moved to its new corner and not built again.
  EXPECT_EQ(rt->anchorMin, glm::vec2(1, 1));

  // Counted beforehand so that the check below asks for exactly one new log line.
  const std::size_t errors = engine.log().count("unknown banner size");
  ads->loadBanner(BannerPosition::Top, "BANNER_SIZE_1_1");
  EXPECT_EQ(ads->calls().back().result, "unknown size");
  EXPECT_EQ(engine.log().count("unknown banner size"), errors + 1);
  EXPECT_TRUE(active("/AdSimulator/Banner")) << "a refused request leaves the banner";
}

TEST_F(AndroidAds, ConsentUpdateAnswersThroughItsHandlersOnALaterFrame) {
  std::vector<std::string> answers;
  ads->setConsentSuccessHandler([&](ConsentStatus s, bool need, const std::vector<AdProvider>& providers) {
    answers.push_back(std::string(consentStatusName(s)) + (need ? " need " : " ") + std::to_string(providers.size()));
  });
  ads->setConsentFailureHandler([&](const std::string& d) { answers.push_back("failed: " + d); });
  ads->requestConsentUpdate();
  // Half a second is too early for an answer. The next 0.7 s brings the total to 1.2 s.
  engine.run(0.5f);
  EXPECT_TRUE(answers.empty());
  engine.run(0.7f);
  // Made up of the status name, the flag that consent is needed and the number of providers.
  EXPECT_EQ(answers, (std::vector<std::string>{"Unknown need 1"}));

  // From here the simulator answers a request with this failure, and the text reaches the failure
  // handler unchanged.
  ads->simulator()->setConsentFailure("network down");
  ads->requestConsentUpdate();
  engine.run(1.2f);
  EXPECT_EQ(answers.back(), "failed: network down");
}

TEST_F(AndroidAds, TheCallLogListsCallsAndEventsFromAnIndex) {
  ads->loadBanner(BannerPosition::Top);
  // The banner request is entry 0, so the mark leaves it out but still takes in its loaded event,
  // which comes later.
  const std::size_t mark = ads->next();
  ads->loadRewarded();
  engine.run(1.1f);
  Automation automation(engine);
  addAdsdkAutomation(automation, engine);
  const auto log = [&](std::size_t since) { return automation.handle({{"op", "ads"}, {"since", since}}); };
  nlohmann::json j = log(mark);
  ASSERT_EQ(j["calls"].size(), 3u) << j.dump();
  EXPECT_EQ(j["calls"][0]["kind"], "loadRewarded");
  // Fields that do not apply to a call are null, and event tells the game's own calls from the
  // events raised in answer.
  EXPECT_TRUE(j["calls"][0]["position"].is_null());
  EXPECT_EQ(j["calls"][0]["event"], false);
  std::vector<std::string> events;
  for (const auto& c : j["calls"]) events.push_back(c["kind"]);
  // The call is first for certain, but the two loads end close together, so their events are
  // sorted to make the check independent of their order.
  std::sort(events.begin() + 1, events.end());
  EXPECT_EQ(events, (std::vector<std::string>{"loadRewarded", "bannerLoaded", "rewardedLoaded"}));
  EXPECT_EQ(j["next"], ads->next());
  EXPECT_EQ(log(0)["calls"][0]["position"], "Top");
  // The banner was requested without a size, so this is the default.
  EXPECT_EQ(log(0)["calls"][0]["size"], "BANNER_SIZE_320_50");
  EXPECT_TRUE(log(ads->next())["calls"].empty());
}

// The call log and the engine log tell the same story frame for frame: an event delivered at the
// start of a frame, a line its listener writes, and a call made between frames.
TEST_F(AndroidAds, CallsAndEventsCarryTheEngineLogsFrameNumber) {
  ads->rewardedLoaded.addListener([this] { engine.log().info("listener saw the rewarded ad"); });
  ads->loadRewarded();
  engine.run(1.1f);
  // This and lineFrame start at different values, so the comparison fails if neither entry is
  // found.
  long eventFrame = -1;
  for (const AdCall& c : ads->calls())
    if (c.kind == "rewardedLoaded") eventFrame = c.frame;
  long lineFrame = -2;
  for (const LogLine& l : engine.log().since(0))
    if (l.text == "listener saw the rewarded ad") lineFrame = l.frame;
  EXPECT_EQ(eventFrame, lineFrame);

  const std::size_t mark = ads->next();
  ads->showRewarded();
  engine.log().info("between frames");
  EXPECT_EQ(ads->calls(mark).at(0).frame, engine.log().since(engine.log().next() - 1).at(0).frame);
}

}  // namespace
}  // namespace prowl
