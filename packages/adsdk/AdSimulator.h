// The test-ad simulator behind the SDK on the android platform. Loads complete kLoadSeconds of real
// time after they were asked for; a shown interstitial or rewarded ad covers the window with a
// clearly marked test ad (title, countdown, Close button) under "/AdSimulator/FullScreen" until it is
// closed or its countdown ends (a rewarded ad then pays its reward); a banner is a strip under
// "/AdSimulator/Banner" at its position. The widgets are kept across scene loads.
#pragma once

#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "packages/adsdk/AdTypes.h"

namespace prowl {

class GameObject;
class MobileAds;
class Text;

class AdSimulator {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kInterstitialSeconds = 5.0;
  static constexpr double kRewardedSeconds = 10.0;
  static constexpr const char* kRootName = "AdSimulator";
  static constexpr int kSortingOrder = 20000;  // over the game and over the consent dialogs

  enum class Shown { None, Interstitial, Rewarded };

  explicit AdSimulator(MobileAds& sdk);

  // Each returns the call's immediate result for the log.
  std::string loadBanner(BannerPosition position, std::string_view sizeName);
  std::string showBanner();
  std::string hideBanner();
  std::string loadInterstitial();
  std::string showInterstitial();
  std::string loadRewarded();
  std::string showRewarded();
  std::string loadAll();
  std::string requestConsentUpdate();

  bool bannerLoaded() const { return bannerLoaded_; }
  bool bannerVisible() const { return bannerLoaded_ && bannerWanted_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  glm::vec2 bannerSize() const { return bannerSize_; }
  bool interstitialLoaded() const { return interstitialLoaded_; }
  bool rewardedLoaded() const { return rewardedLoaded_; }
  Shown shown() const { return shown_; }
  double secondsLeft() const;

  std::optional<std::string> finish();
  std::optional<std::string> close();

  // What the next consent updates answer: by default an undecided status, consent needed, and one
  // simulated provider; with a failure description set, they fail instead.
  void setConsentAnswer(ConsentStatus status, bool isNeedConsent, std::vector<AdProvider> providers);
  void setConsentFailure(std::optional<std::string> description) { consentFailure_ = std::move(description); }

  // Start of each frame: completes due loads and runs the shown ad's countdown.
  void tick();

 private:
  enum class Job { Banner, Interstitial, Rewarded, Consent };
  struct Pending {
    Job job;
    double at;
    int bannerGeneration = 0;
  };

  double now() const;
  bool pending(Job job) const;
  void schedule(Job job);
  void complete(const Pending& p);
  std::string show(Shown kind, bool& loadedFlag);
  void end(bool watched);
  void event(std::string kind, std::string result = "ok");

  GameObject& root();
  void refreshBanner();
  void refreshScreen();

  MobileAds& sdk_;
  std::vector<Pending> pending_;
  bool bannerLoaded_ = false;
  bool bannerWanted_ = false;
  int bannerGeneration_ = 0;
  BannerPosition bannerPosition_ = BannerPosition::Top;
  std::string bannerSizeName_ = "BANNER_SIZE_320_50";
  glm::vec2 bannerSize_{320, 50};
  bool interstitialLoaded_ = false;
  bool rewardedLoaded_ = false;
  Shown shown_ = Shown::None;
  double shownUntil_ = 0;
  int shownSecondsText_ = -1;

  ConsentStatus consentStatus_ = ConsentStatus::Unknown;
  bool consentNeeded_ = true;
  std::vector<AdProvider> consentProviders_;
  std::optional<std::string> consentFailure_;

  Ref<GameObject> root_;
  Ref<GameObject> banner_;
  Ref<GameObject> screen_;
  Ref<Text> title_;
  Ref<Text> countdown_;
};

}  // namespace prowl
