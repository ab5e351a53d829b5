// The game's addresses come from its settings file, by platform, and reach the opener by name from
// the menus; on the desktop the menus offer nothing that needs an ad and speak of clicking.
#include <filesystem>
#include <fstream>

#include "engine/core/DataError.h"
#include "game/menus/GameLinks.h"
#include "packages/consent/UrlOpener.h"
#include "tests/game/ads/AdsTestFixture.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

namespace fs = std::filesystem;

// Checks the link settings at two levels: what GameLinks::read makes of a file, and what the
// running menus do with the result. The first two tests call the reader without an engine, once on
// the shipped file and then on small broken ones. The other two start the game and compare the
// opener's last request, or the ads facade's links, with a fresh read of the shipped file. An
// address can therefore change there without an edit here, while a renamed link or another scheme
// for "rate" fails.
const fs::path kSettings = fs::path(PROWL_SOURCE_DIR) / "assets/config/links.json";

TEST(GameLinks, EachPlatformGetsItsOwnStorePageAndTheSameOtherLinks) {
  const auto desktop = GameLinks::read(kSettings, "desktop");
  const auto android = GameLinks::read(kSettings, "android");
  for (const char* name : {"website", "privacyPolicy", "termsOfService", "rate"}) {
    ASSERT_TRUE(desktop.contains(name)) << name;
    EXPECT_FALSE(UrlOpener::refusal(desktop.at(name))) << name;
  }
  EXPECT_EQ(desktop.at("website"), android.at("website"));
  // rfind with start 0 can match only at the very beginning, so 0 means "starts with" and a scheme
  // further along gives npos.
  EXPECT_EQ(desktop.at("rate").rfind("https://", 0), 0u) << "the desktop opens a web page, not a phone's store";
  EXPECT_EQ(android.at("rate").rfind("market:", 0), 0u) << "the phone opens its store";
}

TEST(GameLinks, ABadSettingsFileIsRefusedAtTheBadPlace) {
  struct Case {
    const char* text;
    const char* place;
    const char* expected;
  };
  // Each text breaks one rule, and the error must name both the JSON path and what belongs there.
  // The reads ask for "desktop", yet the fourth case has a good desktop address and lacks only
  // android: every platform's entry is checked, not just the requested one.
  const Case cases[] = {
      {R"({})", "/links", "a record of named addresses"},
      {R"({"links": {"website": 3}})", "/links/website", "a web or store address as text"},
      {R"({"links": {"website": "file:///etc/passwd"}})", "/links/website", "only http, https and market:"},
      {R"({"links": {"rate": {"desktop": "https://prowl.example"}}})", "/links/rate/android", "the address on android"},
      {R"({"links": {"rate": {"desktop": "https://a.example", "android": "market://x", "ios": "https://b.example"}}})",
       "/links/rate/ios", "only \"desktop\" and \"android\""},
      {R"({"links": {"rate": {"desktop": "https://a.example", "android": "market:"}}})", "/links/rate/android",
       "names nothing"},
  };
  // The process id keeps test processes running side by side from overwriting each other's file.
  const fs::path file = fs::temp_directory_path() / ("prowl-links-" + std::to_string(::getpid()) + ".json");
  for (const Case& c : cases) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // read; opening it again truncates the previous case.
    std::ofstream(file) << c.text;
    try {
      GameLinks::read(file, "desktop");
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const DataError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(c.place), std::string::npos) << what;
      EXPECT_NE(what.find(c.expected), std::string::npos) << what;
    }
  }
  fs::remove(file);
}

class MenuLinksTest : public MenusTest {};

TEST_F(MenuLinksTest, TheWebsiteButtonOpensTheSettingsFilesAddressAndNoAdOfferIsMade) {
  openMainMenu();
  click("/Canvas/MainMenuPanel/Menu/MoreButton");
  const auto& requests = engine.require<UrlOpener>().requests();
  // Calling back() on an empty list is undefined, so the test stops here if the click requested
  // nothing.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().url, GameLinks::read(kSettings, "desktop").at("website"));
  EXPECT_TRUE(requests.back().error.empty()) << requests.back().error;
  EXPECT_FALSE(shown("/Canvas/MainMenuPanel/RewardButton")) << "no ad can load on the desktop";
}

TEST(TermsDialog, TheTermsSayClickingOnTheDesktopAndTappingOnThePhone) {
  for (const char* platform : {"desktop", "android"}) {
    auto engine = adstest::makeEngine(platform);
    engine->scenes().loadNow("Start");
    engine->frame();
    GameObject* body = engine->world().find("/ConsentUI/TermsDialog/Panel/Body");
    ASSERT_NE(body, nullptr) << platform;
    const std::string text = body->getComponent<Text>()->text;
    const bool phone = std::string(platform) == "android";
    EXPECT_NE(text.find(phone ? "By tapping Accept" : "By clicking Accept"), std::string::npos) << text;
    // The facade's addresses are the settings file's.
    AdsPluginScript* ads = AdsPluginScript::Instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->privacyPolicyLink, GameLinks::read(kSettings, platform).at("privacyPolicy"));
    EXPECT_EQ(ads->termAndServicesLink, GameLinks::read(kSettings, platform).at("termsOfService"));
  }
}

}  // namespace
}  // namespace prowl::test
