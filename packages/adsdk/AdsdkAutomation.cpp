// Automation requests for the ads SDK.
#include "packages/adsdk/AdsdkAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/setup/Automation.h"
#include "packages/adsdk/MobileAds.h"

namespace prowl {

void addAdsdkAutomation(Automation& automation, Engine& engine) {
  using Json = Automation::Json;
  auto sdk = [&engine]() -> MobileAds& {
    auto* ads = engine.system<MobileAds>();
    if (!ads) throw AutomationError("the ads SDK is not installed");
    return *ads;
  };
  automation.addOp("ads", [sdk](const Json& r) {
    std::size_t since = 0;
    if (auto s = r.find("since"); s != r.end()) {
      if (!s->is_number_integer() || s->get<long long>() < 0)
        throw AutomationError("since must be a whole number from 0");
      since = s->get<std::size_t>();
    }
    return sdk().callsJson(since);
  });
  automation.addOp("adfinish", [sdk](const Json&) {
    if (auto refused = sdk().finishShownAd()) throw AutomationError(*refused);
    return Json::object();
  });
  automation.addOp("adclose", [sdk](const Json&) {
    if (auto refused = sdk().closeShownAd()) throw AutomationError(*refused);
    return Json::object();
  });
}

}  // namespace prowl
