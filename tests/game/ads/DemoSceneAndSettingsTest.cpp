// The ad test screen's buttons, and the settings file behind the identifiers and privacy links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "engine/core/DataError.h"
#include "game/ads/DemoScene.h"
#include "game/ads/MedaitionSetting.h"
#include "game/play/PrefKeys.h"
#include "tests/game/ads/AdsTestFixture.h"

namespace prowl {
namespace {

using adstest::click;
using adstest::makeEngine;
using adstest::sdkCalls;
using adstest::store;

// Presses the demo screen's buttons by label and checks which SDK calls follow, then feeds altered
// copies of ads.json to the two settings loaders. The fixture first takes an Android engine past
// the terms step so that the facade exists, then loads a scene holding only a DemoScene. After
// PressButton a frame must run before the resulting calls are read. The settings tests work on
// static fields of MedaitionSetting, which are shared by the whole process, so a known file is
// loaded before their values are recorded and compared.
class DemoSceneTest : public ::testing::Test {
 protected:
  DemoSceneTest() : engine(makeEngine("android")) {
    PrefKeys::kGDPRShown.set(store(*engine), 1);
    engine->scenes().loadNow("Start");
    engine->frame();
    test::loadScene(*engine, R"({"objects": [ { "name": "Demo", "components": [ { "type": "DemoScene" } ] } ]})");
    engine->frame();
    demo = engine->world().find("/Demo")->getComponent<DemoScene>();
  }
  std::unique_ptr<Engine> engine;
  DemoScene* demo = nullptr;
};

TEST_F(DemoSceneTest, DrawsSevenTwoLineButtonsInAColumn) {
  std::vector<std::string> labels;
  // Starts below zero so that a first button at the very top, y = 0, passes the strict comparison.
  // Positions are fractions, so 1.0 is the lower limit for a button's bottom edge.
  float lastY = -1;
  for (const auto& c : engine->require<UiSystem>().gui().commands()) {
    if (!c.isButton) continue;
    labels.push_back(c.text);
    EXPECT_GT(c.fraction.y, lastY);
    EXPECT_LE(c.fraction.y + c.fraction.height, 1.0f);
    lastY = c.fraction.y;
  }
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Request\nBanner", "Hide\nBanner", "Request\nInterstitial", "Show\nInterstitial",
                                      "Destroy\nInterstitial", "Request\nRewarded Ad", "Show\nRewarded Ad"}));
}

TEST_F(DemoSceneTest, EachButtonCallsItsFacadeOperation) {
  struct Case {
    const char* label;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"Request\nBanner", {"loadBanner@TopLeft", "showBanner"}},
      {"Hide\nBanner", {"hideBanner"}},
      {"Request\nInterstitial", {"loadInterstitial"}},
      {"Destroy\nInterstitial", {}},
      {"Request\nRewarded Ad", {"loadRewarded"}},
  };
  // The two Show buttons are not in the table because they need loaded ads; they are pressed after
  // the wait below. Destroying an interstitial is expected to make no SDK call, hence its empty
  // list.
  for (const Case& c : cases) {
    const std::size_t mark = engine->require<MobileAds>().next();
    demo->PressButton(c.label);
    engine->frame();
    EXPECT_EQ(sdkCalls(*engine, mark), c.calls) << c.label;
  }
  engine->run(1.1f);
  const std::size_t mark = engine->require<MobileAds>().next();
  // The rewarded ad is left open on purpose. The interstitial call that follows is still recorded,
  // but its result is a refusal because one ad is already showing.
  demo->PressButton("Show\nRewarded Ad");
  engine->frame();
  demo->PressButton("Show\nInterstitial");
  engine->frame();
  EXPECT_EQ(sdkCalls(*engine, mark), (std::vector<std::string>{"showRewarded", "showInterstitial"}));
  EXPECT_EQ(engine->require<MobileAds>().calls().back().result, "another ad is showing");

  // An unknown label is refused inside PressButton itself, without waiting for a frame.
  EXPECT_THROW(demo->PressButton("Nope"), std::invalid_argument);
}

TEST_F(DemoSceneTest, OpenPricayPolicyShowsTheConsentDialogOwnedByTheFacade) {
  demo->OpenPricayPolicy();
  EXPECT_TRUE(engine->require<ConsentService>().consentDialogOpen());
  // The screen may go away; the facade still finishes the flow.
  engine->scenes().loadNow("Splash");
  // The toggle starts on, so this one click turns personalised ads off and closing the dialog must
  // leave userConsent false.
  click(*engine, "/ConsentUI/ConsentDialog/Panel/Sections/Ads/Toggle");
  click(*engine, "/ConsentUI/ConsentDialog/Panel/Close");
  engine->frame();
  EXPECT_FALSE(AdsPluginScript::userConsent);
}

TEST(AdsSettings, IdentifiersComeFromTheSettingsFile) {
  // Nothing here calls load: building the engine is what has to fill the static identifiers.
  auto e = makeEngine("desktop");
  EXPECT_EQ(MedaitionSetting::admobApId, "ca-app-pub-0000000000000000~0000000000");
  EXPECT_EQ(MedaitionSetting::admobIntertetitalAdId, "ca-app-pub-0000000000000000/0000000002");
  EXPECT_EQ(MedaitionSetting::testAdDeviceId, "00000000000000000000000000000000");
}

TEST(AdsSettings, BadSettingsAreRefusedWithTheirPlace) {
  const auto good = nlohmann::json::parse(std::ifstream(std::string(PROWL_SOURCE_DIR) + "/assets/config/ads.json"));
  struct Case {
    const char* pointer;  // what to change
    nlohmann::json value;
    const char* place;  // where the error points
    bool remove = false;
  };
  // The cases cover a wrong type, a missing key, an unknown key, a record that is not an object,
  // refused addresses and an empty title. In each, the error must point at the changed place
  // itself, even when the key there has been removed.
  const Case cases[] = {
      {"/mediation/admobRewardedAdId", 42, "/mediation/admobRewardedAdId"},
      {"/mediation/admobBannerAdId", nullptr, "/mediation/admobBannerAdId", true},
      {"/mediation/extraId", "x", "/mediation/extraId"},
      {"/mediation", "text", "/mediation"},
      {"/privacyLinks/engine/url", "file:///etc/passwd", "/privacyLinks/engine/url"},
      {"/privacyLinks/game/url", "https://x.example", "/privacyLinks/game/url"},
      {"/privacyLinks/analytics", nullptr, "/privacyLinks/analytics", true},
      {"/privacyLinks/adNetwork/title", "", "/privacyLinks/adNetwork/title"},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-ads-settings-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "ads.json";
  // Every bad file also changes each identifier it leaves valid: a loader that wrote the good ones
  // before finding the bad one would show here.
  const auto before = [] {
    return std::vector<std::string>{MedaitionSetting::admobApId,
                                    MedaitionSetting::admobBannerAdId,
                                    MedaitionSetting::admobIntertetitalAdId,
                                    MedaitionSetting::admobRewardedAdId,
                                    MedaitionSetting::admobRectangleAdId,
                                    MedaitionSetting::testAdDeviceId};
  };
  // Earlier tests may have left other values in the static fields, so the good file is read first
  // to give a known starting point.
  MedaitionSetting::load(std::string(PROWL_SOURCE_DIR) + "/assets/config/ads.json");
  const std::vector<std::string> readBefore = before();
  for (const Case& c : cases) {
    // A fresh copy for each case keeps the changes from adding up across the loop.
    nlohmann::json doc = good;
    // Cuts the pointer at its second slash: "/mediation/extraId" gives "/mediation". For
    // "/mediation" alone, find returns npos and substr keeps the whole string.
    const std::string record = std::string(c.pointer).substr(0, std::string(c.pointer).find('/', 1));
    for (auto& [key, value] : doc[record.substr(1)].items()) {
      // Only mediation values are renamed, for example to "changed-admobBannerAdId". A
      // privacyLinks case keeps the original identifiers, so reading them again leaves the
      // recorded values equal.
      if (record == "/mediation") value = "changed-" + key;
    }
    const nlohmann::json::json_pointer ptr(c.pointer);
    if (c.remove)
      doc[ptr.parent_pointer()].erase(ptr.back());
    else
      doc[ptr] = c.value;
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before the loaders open it.
    std::ofstream(file) << doc.dump();
    try {
      MedaitionSetting::load(file);
      AdsPluginScript::loadPrivacyLinks(file);
      // Reached only when both loaders accept the file; either of them may be the one that refuses
      // it.
      ADD_FAILURE() << "accepted a change at " << c.pointer;
    } catch (const DataError& err) {
      EXPECT_EQ(err.place(), c.place) << c.pointer << ": " << err.what();
      EXPECT_EQ(err.file(), file.string());
    }
  }
  // A file that cannot be found is reported with the same exception type as bad content.
  EXPECT_THROW(MedaitionSetting::load(dir / "missing.json"), DataError);
  // A refused file leaves the identifiers read before, all of them.
  EXPECT_EQ(before(), readBefore);
  EXPECT_EQ(MedaitionSetting::admobRewardedAdId, "ca-app-pub-0000000000000000/0000000003");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
