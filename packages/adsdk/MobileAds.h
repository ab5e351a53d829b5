// The ads SDK manager: one per engine, alive for the whole run. Banners by position and size name,
// interstitials and rewarded ads with loaded flags, shows and events, and a consent update.
//
// On the desktop platform there is no SDK: nothing loads, loaded flags stay false and every call
// is only logged. With the android platform a local simulator (AdSimulator) serves test ads: a load
// completes about a second later, a shown full-screen ad covers the window until it is closed or
// watched to the end, and a banner shows as a strip at its position.
//
// Every event and handler runs on the main thread, at the start of a frame (after input).
// Automation reads the call log (`calls`) and ends a shown ad (`finishShownAd`, `closeShownAd`).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/scene/Binding.h"
#include "packages/adsdk/AdTypes.h"

namespace prowl {

class AdSimulator;
class Engine;

class MobileAds : public EngineSystem {
 public:
  static constexpr const char* kDefaultBannerSize = "BANNER_SIZE_320_50";

  using ConsentSuccessHandler =
      std::function<void(ConsentStatus status, bool isNeedConsent, const std::vector<AdProvider>& adProviders)>;
  using ConsentFailureHandler = std::function<void(const std::string& description)>;

  MobileAds();
  ~MobileAds() override;

  int order() const override { return systemOrder::Ads; }
  void attach(Engine& engine) override;
  void beginFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  // Whether this platform has the SDK (the simulator on android).
  bool available() const { return simulator_ != nullptr; }

  // Banners: one at a time; a new load replaces the previous banner. Show and hide keep their
  // effect across loads: a banner asked to show appears as soon as it has loaded.
  void loadBanner(BannerPosition position, std::string_view sizeName = kDefaultBannerSize);
  void showBanner();
  void hideBanner();
  bool isBannerLoaded() const;
  bool isBannerVisible() const;

  void loadInterstitial();
  bool isInterstitialLoaded() const;
  void showInterstitial();

  void loadRewarded();
  bool isRewardedLoaded() const;
  void showRewarded();

  // A banner (at the last requested position and size, or the top), an interstitial and a rewarded ad.
  void loadAll();

  void setConsentSuccessHandler(ConsentSuccessHandler handler) { consentSuccess_ = std::move(handler); }
  void setConsentFailureHandler(ConsentFailureHandler handler) { consentFailure_ = std::move(handler); }
  // Answers through one of the handlers on a later frame.
  void requestConsentUpdate();

  Event<> interstitialLoaded;
  Event<> interstitialClosed;
  Event<> rewardedLoaded;
  Event<> rewardCompleted;  // the rewarded ad was watched to the end
  Event<> rewardedClosed;
  Event<> bannerLoaded;

  // The log of calls and events: entries from index `since` on; `next()` is the index to ask next.
  std::vector<AdCall> calls(std::size_t since = 0) const;
  std::size_t next() const { return first_ + log_.size(); }

  // Automation: watch the shown ad to the end (a rewarded ad pays its reward), or close it now.
  // Each returns why it was refused, or nothing when done.
  std::optional<std::string> finishShownAd();
  std::optional<std::string> closeShownAd();

  AdSimulator* simulator() const { return simulator_.get(); }

  // For the simulator: log entries and delivery of consent answers.
  void record(AdCall call);
  void deliverConsentSuccess(ConsentStatus status, bool isNeedConsent, const std::vector<AdProvider>& providers);
  void deliverConsentFailure(const std::string& description);
  Engine& engine() const { return *engine_; }

 private:
  void recordCall(std::string kind, std::string result, std::optional<BannerPosition> position = std::nullopt,
                  std::string size = {});

  static constexpr std::size_t kKeep = 10000;
  Engine* engine_ = nullptr;
  std::unique_ptr<AdSimulator> simulator_;
  ConsentSuccessHandler consentSuccess_;
  ConsentFailureHandler consentFailure_;
  int consentFailurePending_ = 0;  // desktop: consent updates to answer (with a failure) next frame
  std::vector<AdCall> log_;
  std::size_t first_ = 0;
};

}  // namespace prowl
