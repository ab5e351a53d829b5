// The ads requests of the automation protocol, answered through the request handler.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "packages/adsdk/AdsdkAutomation.h"
#include "packages/adsdk/AdsdkPackage.h"
#include "packages/adsdk/MobileAds.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

using Json = nlohmann::json;

// Plays a rewarded ad through the automation protocol on an android engine, with one request that
// lets time pass, one that ends the shown ad and one that reads the call log. Each log reply
// carries a next index, and handing it back as since reads only what came after.
TEST(AdsdkAutomation, ReadsTheCallLogAndEndsShownAds) {
  EngineConfig c = test::testConfig();
  c.platform = "android";
  Engine engine(c);
  installEngineModules(engine);
  installAdsdk(engine);
  Automation automation(engine);
  addAdsdkAutomation(automation, engine);
  test::loadScene(engine, R"({"objects": []})");
  auto& ads = engine.require<MobileAds>();
  int rewards = 0;
  ads.rewardCompleted.addListener([&] { ++rewards; });

  // No ad has been shown yet, so the request is answered with an error text and nothing is closed.
  Json closed = automation.handle({{"op", "adclose"}});
  EXPECT_EQ(closed, (Json{{"ok", false}, {"error", "no ad is showing"}}));

  ads.loadRewarded();
  // Loads take about a second, so 1.2 s is enough for the loaded event to join the call in the
  // log.
  automation.handle({{"op", "run"}, {"seconds", 1.2}});
  const Json all = automation.handle({{"op", "ads"}});
  ASSERT_EQ(all["ok"], true) << all.dump();
  ASSERT_EQ(all["calls"].size(), 2u);
  EXPECT_EQ(all["calls"][1]["kind"], "rewardedLoaded");

  ads.showRewarded();
  EXPECT_EQ(automation.handle({{"op", "adfinish"}})["ok"], true);
  EXPECT_EQ(rewards, 1);
  // Starts behind the two entries already read, so only the show and what it caused come back.
  const Json later = automation.handle({{"op", "ads"}, {"since", all["next"]}});
  std::vector<std::string> kinds;
  for (const auto& call : later["calls"]) kinds.push_back(call["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"showRewarded", "rewardCompleted", "rewardedClosed"}));

  // A negative index is refused, not taken as the start of the log.
  EXPECT_EQ(automation.handle({{"op", "ads"}, {"since", -1}})["ok"], false);
}

}  // namespace
}  // namespace prowl
