// The one facade over the ads SDK and the consent dialogs: created in the first scene and kept for
// the whole run (a later copy destroys itself), reached through Instance(). It runs the first-launch
// terms step, starts the ads, loads the splash, and offers banner, interstitial and rewarded-ad
// operations; SDK calls other than showing a loaded ad and hiding the banner happen on android only.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/scene/Binding.h"
#include "packages/adsdk/AdTypes.h"
#include "packages/consent/ConsentTypes.h"

namespace prowl {

template <class T>
class TypeBuilder;

class MobileAds;

class AdsPluginScript : public Behaviour {
 public:
  static void describe(TypeBuilder<AdsPluginScript>& t);

  static AdsPluginScript* Instance() { return instance.get(); }

  static inline bool userConsent = false;
  static constexpr const char* ADS_PERSONALIZATION_CONSENT = "Ads";
  static constexpr const char* kBannerSize = "BANNER_SIZE_320_50";

  std::string privacyPolicyLink;
  std::string termAndServicesLink;
  Event<> onRewardedAdComplete;

  void RequestBannerTop();
  void RequestBannerTopLeft();
  void RequestBannerTopRight();
  void RequestBannerBottomLeft();
  void RequestBannerBottomRight();
  void RequestBannerBottom();
  void ShowBanner();
  void HideBanner();

  void RequestInterstitial();
  bool IsinterstitailaAvailable();
  void ShowInterstitial();
  void DestroyInterstitial();

  void CreateAndLoadRewardedAd();
  bool IsRewardedAwailable();
  void ShowRewardedAd();

  void InitializeMobileAds();
  void ShowPrivacyDialog();

  void ShowStartUpGDPRComplince();
  void TermsOfServiceDialogClosed();
  void OnConsentSuccess(ConsentStatus status, bool isNeedConsent, const std::vector<AdProvider>& adProviders);
  void OnConsentFail(const std::string& desc);
  void OnRewardCompleted();
  Sequence ShowGDPRConsentDialogAndWait();

  ConsentStatus consentStatus() const { return consent; }

  // Reads the consent dialog's privacy links ("privacyLinks" record) from the settings file; throws
  // DataError on a missing or bad record.
  static void loadPrivacyLinks(const std::filesystem::path& settingsFile);
  // The five links in the dialog's order, the game's own address taken from privacyPolicyLink.
  std::vector<PrivacyLink> privacyLinks() const;

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;

 private:
  bool isInstance() const { return instance.get() == this; }
  bool onAndroid() const;
  MobileAds& sdk() const;
  void requestBanner(BannerPosition position);
  void rewardedClosed();
  void resolveLinks();

  static inline Ref<AdsPluginScript> instance;
  // Ad network, engine maker, the game (title only), second ad network, analytics.
  static inline std::vector<PrivacyLink> configuredLinks;

  ConsentStatus consent = ConsentStatus::Unknown;
  int rewardListener_ = 0;
  int closedListener_ = 0;
  int rewardedClosedListener_ = 0;
  bool rewardedReloaded_ = false;  // the shown rewarded ad was already replaced on its completion
};

}  // namespace prowl
