// The menus' ad requests as the facade receives them: on android the splash's two pairs of loads
// and the roster's banner reach the SDK; on the desktop, where nothing loads, every interstitial the
// menus ask for leaves the facade's line (Play two, quit one, each back one).
#include <string>
#include <vector>

#include "tests/game/ads/AdsTestFixture.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

using adstest::sdkCalls;
using Calls = std::vector<std::string>;

TEST(MenuAds, TheSplashAsksForTwoPairsOfAdsAndABannerAndTheRosterForItsBanner) {
  auto engine = adstest::makeEngine("android");
  PrefKeys::kGDPRShown.set(adstest::store(*engine), 1);
  engine->scenes().loadNow("Start");
  engine->frame();  // the facade's start: ads started, the splash loaded
  for (int i = 0; i < 5; ++i) engine->frame();
  ASSERT_EQ(engine->scenes().activeName(), "Splash");
  EXPECT_EQ(sdkCalls(*engine), (Calls{"loadAll", "consentUpdate", "loadInterstitial", "loadRewarded",
                                      "loadBanner@TopRight", "showBanner", "loadInterstitial", "loadRewarded"}))
      << "the facade's start, then the splash's";

  for (int i = 0; i < 600 && engine->scenes().activeName() != "MainMenu"; ++i) engine->frame();
  ASSERT_EQ(engine->scenes().activeName(), "MainMenu");
  engine->run(2.5f);  // the opening cover
  const std::size_t roster = engine->require<MobileAds>().next();
  adstest::click(*engine, "/Canvas/MainMenuPanel/Menu/PlayButton");
  engine->run(1);
  ASSERT_TRUE(engine->world().find(kRoster)->activeInHierarchy());
  Calls banners;
  for (const std::string& c : sdkCalls(*engine, roster))
    if (c.rfind("loadBanner", 0) == 0 || c == "showBanner") banners.push_back(c);
  EXPECT_EQ(banners, (Calls{"loadBanner@TopRight", "showBanner"})) << "the roster's banner, once";
}

class MenuInterstitialsTest : public MenusTest {
 protected:
  std::size_t interstitials() { return engine.log().count("Interstitial ad init is not available"); }
  // The interstitials one press asks for.
  std::size_t askedBy(const std::string& button) {
    const std::size_t before = interstitials();
    click(button);
    engine.run(1);
    return interstitials() - before;
  }
};

TEST_F(MenuInterstitialsTest, EachMenuButtonAsksForItsInterstitials) {
  startWithFacade();
  ASSERT_TRUE(stepUntilScene("MainMenu"));
  engine.frame();
  PrefKeys::kUnlockedLevel.set(store(), 1);
  EXPECT_EQ(askedBy("/Canvas/MainMenuPanel/Menu/PlayButton"), 2u) << "Play asks twice";
  EXPECT_EQ(askedBy("/Canvas/AnimalSelectionPanel/SelectButton"), 0u);
  EXPECT_EQ(askedBy("/Canvas/ModeSelectionPanel/Box/MissionModeButton"), 0u);
  ASSERT_TRUE(shown(kLevels));
  EXPECT_EQ(askedBy("/Canvas/LevelSelectionPanel/Box/BackButton"), 1u) << "level selection's back";
  EXPECT_EQ(askedBy("/Canvas/ModeSelectionPanel/Box/BackButton"), 1u) << "mode selection's back";
  EXPECT_EQ(askedBy("/Canvas/AnimalSelectionPanel/BackButton"), 1u) << "the roster's back";
  ASSERT_TRUE(shown(kMain));
  EXPECT_EQ(askedBy("/Canvas/MainMenuPanel/Menu/QuitButton"), 1u) << "quit";
  EXPECT_TRUE(shown("/Canvas/ExitPanel"));
}

}  // namespace
}  // namespace prowl::test
