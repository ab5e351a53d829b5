// Automation requests for the ads SDK.
#include "packages/adsdk/AdsdkAutomation.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/setup/Automation.h"
#include "packages/adsdk/MobileAds.h"

namespace prowl {

namespace {

// {"calls": [{"kind", "position", "size", "result", "event", "frame"}...], "next": n}
Automation::Json callLog(const MobileAds& ads, std::size_t since) {
  Automation::Json list = Automation::Json::array();
  for (const AdCall& c : ads.calls(since)) {
    Automation::Json j = {{"kind", c.kind}, {"result", c.result}, {"event", c.event}, {"frame", c.frame}};
    // The position key is written for each entry, as null when there is none, while size is left
    // out when empty.
    j["position"] = c.position ? Automation::Json(std::string(bannerPositionName(*c.position))) : Automation::Json();
    if (!c.size.empty()) j["size"] = c.size;
    list.push_back(std::move(j));
  }
  return {{"calls", std::move(list)}, {"next", ads.next()}};
}

}  // namespace

// The requests look the SDK up when they run, not when they are added, so this may be called
// before the SDK is installed. They keep a reference to engine, which must outlive them.
void addAdsdkAutomation(Automation& automation, Engine& engine) {
  using Json = Automation::Json;
  auto sdk = [&engine]() -> MobileAds& {
    auto* ads = engine.system<MobileAds>();
    if (!ads) throw AutomationError("the ads SDK is not installed");
    return *ads;
  };
  automation.addOp("ads", [sdk](const Json& r) {
    // Without "since" the index is 0, which returns the entries the log still holds.
    const std::size_t since =
        r.contains("since") ? static_cast<std::size_t>(Automation::whole(r, "since", 0, 1LL << 53)) : 0;
    return callLog(sdk(), since);
  });
  automation.addOp("adfinish", [sdk](const Json&) {
    // A value here is the reason for refusing and becomes the request's error; an empty optional
    // means the ad was ended.
    if (auto refused = sdk().finishShownAd()) throw AutomationError(*refused);
    return Json::object();
  });
  automation.addOp("adclose", [sdk](const Json&) {
    if (auto refused = sdk().closeShownAd()) throw AutomationError(*refused);
    return Json::object();
  });
}

}  // namespace prowl
