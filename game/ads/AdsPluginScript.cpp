// The ad facade and the consent flow.
#include "game/ads/AdsPluginScript.h"

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/store/StoreSystem.h"
#include "game/play/PrefKeys.h"
#include "packages/adsdk/MobileAds.h"
#include "packages/consent/ConsentService.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

namespace {

// Takes one lasting object from the terms step to the first scene change, then serves the game's
// ad requests from it. awake settles which copy is the instance, onEnable hooks the SDK's events
// so that a used ad is followed by a new load, and onStart shows the terms or, once they have been
// shown, goes straight on. Load requests end early off android, while availability checks ask the
// SDK on any platform. The consent dialog runs as a coroutine and leaves its answer in userConsent
// and consent; its links must have been read by loadPrivacyLinks beforehand.
constexpr const char* kPersonalizationTitle = "Ads Personalization";
constexpr const char* kPersonalizationDescription =
    "When enabled, you'll see ads that are more relevant to you. Otherwise, you will still receive ads, but they "
    "will no longer be tailored toward you.";

// The five links of the settings file, in the dialog's order. The game's own has no address there:
// it is the facade's privacyPolicyLink.
struct PrivacyLinkSet {
  PrivacyLink adNetwork, engine, game, secondAdNetwork, analytics;

  static void describe(RecordBuilder<PrivacyLinkSet>& r) {
    r.required("adNetwork", &PrivacyLinkSet::adNetwork);
    r.required("engine", &PrivacyLinkSet::engine);
    r.required("game", &PrivacyLinkSet::game);
    r.required("secondAdNetwork", &PrivacyLinkSet::secondAdNetwork);
    r.required("analytics", &PrivacyLinkSet::analytics);
    // The game's entry must have an empty url, while the other four must pass UrlOpener::refusal,
    // which gives a reason or nothing. A refused engine address, for example, is reported at
    // engine, then url, with that reason in brackets.
    r.check([](const PrivacyLinkSet& s, const ReadContext& where) {
      if (!s.game.url.empty())
        where.at("game").at("url").fail("no url (the game's address is the facade's privacyPolicyLink)");
      const std::pair<const char*, const PrivacyLink*> addressed[] = {{"adNetwork", &s.adNetwork},
                                                                      {"engine", &s.engine},
                                                                      {"secondAdNetwork", &s.secondAdNetwork},
                                                                      {"analytics", &s.analytics}};
      for (const auto& [name, link] : addressed)
        if (auto why = UrlOpener::refusal(link->url)) where.at(name).at("url").fail("a web address (" + *why + ")");
    });
  }
};
// Position of the game's entry in configuredLinks, counted from 0: adNetwork 0, engine 1, game 2.
// It has to change together with the list built in loadPrivacyLinks, or privacyLinks() would
// overwrite another entry's address.
constexpr std::size_t kGameLink = 2;

}  // namespace

void AdsPluginScript::describe(TypeBuilder<AdsPluginScript>& t) {
  t.name("AdsPluginScript");
  t.field("privacyPolicyLink", &AdsPluginScript::privacyPolicyLink);
  t.field("termAndServicesLink", &AdsPluginScript::termAndServicesLink);
  t.field("onRewardedAdComplete", &AdsPluginScript::onRewardedAdComplete);
  t.state("consent", &AdsPluginScript::consent);
  // userConsent is static, one value for the whole run, so the lambda ignores the object it is
  // given.
  t.property("userConsent", [](const AdsPluginScript&) { return AdsPluginScript::userConsent; });
  t.property("isInstance", [](const AdsPluginScript& a) { return a.isInstance(); });
  t.op("RequestBannerTop", &AdsPluginScript::RequestBannerTop);
  t.op("RequestBannerTopLeft", &AdsPluginScript::RequestBannerTopLeft);
  t.op("RequestBannerTopRight", &AdsPluginScript::RequestBannerTopRight);
  t.op("RequestBannerBottomLeft", &AdsPluginScript::RequestBannerBottomLeft);
  t.op("RequestBannerBottomRight", &AdsPluginScript::RequestBannerBottomRight);
  t.op("RequestBannerBottom", &AdsPluginScript::RequestBannerBottom);
  t.op("ShowBanner", &AdsPluginScript::ShowBanner);
  t.op("HideBanner", &AdsPluginScript::HideBanner);
  t.op("RequestInterstitial", &AdsPluginScript::RequestInterstitial);
  t.op("IsinterstitailaAvailable", &AdsPluginScript::IsinterstitailaAvailable);
  t.op("ShowInterstitial", &AdsPluginScript::ShowInterstitial);
  t.op("DestroyInterstitial", &AdsPluginScript::DestroyInterstitial);
  t.op("CreateAndLoadRewardedAd", &AdsPluginScript::CreateAndLoadRewardedAd);
  t.op("IsRewardedAwailable", &AdsPluginScript::IsRewardedAwailable);
  t.op("ShowRewardedAd", &AdsPluginScript::ShowRewardedAd);
  t.op("InitializeMobileAds", &AdsPluginScript::InitializeMobileAds);
  t.op("ShowPrivacyDialog", &AdsPluginScript::ShowPrivacyDialog);
  t.op("ShowStartUpGDPRComplince", &AdsPluginScript::ShowStartUpGDPRComplince);
  t.op("TermsOfServiceDialogClosed", &AdsPluginScript::TermsOfServiceDialogClosed);
  t.op("OnConsentFail", &AdsPluginScript::OnConsentFail);
  t.op("OnRewardCompleted", &AdsPluginScript::OnRewardCompleted);
}

// ---------------------------------------------------------------- settings

void AdsPluginScript::loadPrivacyLinks(const std::filesystem::path& settingsFile) {
  ReadContext c;
  c.file = JsonReader::assetName(settingsFile);
  const Json doc = JsonReader::readFile(settingsFile, c.file);
  // A document that is not an object ends up like one without the record: both give end() and fail
  // under privacyLinks, before links is dereferenced.
  auto links = doc.is_object() ? doc.find("privacyLinks") : doc.end();
  if (links == doc.end()) c.at("privacyLinks").fail("a record of the consent dialog's privacy links");
  PrivacyLinkSet read;
  FieldCodec<PrivacyLinkSet>::read(*links, read, c.at("privacyLinks"));
  // Assigned only after the whole record has been read and checked, so a bad file leaves the
  // previous list as it was.
  configuredLinks = {read.adNetwork, read.engine, read.game, read.secondAdNetwork, read.analytics};
}

// Fills in a copy, so configuredLinks keeps the game's url empty and each call picks up the
// current privacyPolicyLink. Before the settings are loaded the list is empty, and the size test
// returns it that way.
std::vector<PrivacyLink> AdsPluginScript::privacyLinks() const {
  std::vector<PrivacyLink> links = configuredLinks;
  if (links.size() > kGameLink) links[kGameLink].url = privacyPolicyLink;
  return links;
}

// ---------------------------------------------------------------- lifecycle

void AdsPluginScript::awake() {
  if (Instance() && !isInstance()) {
    // The first facade stays for the run; this copy (a scene loaded again) goes at once.
    setEnabled(false);
    world().destroy(gameObject());
    // Leaves before the shared state below is touched: a scene loaded again must not reset
    // userConsent or take over the instance.
    return;
  }
  instance.reset(this);
  userConsent = false;  // a new run
  world().dontDestroyOnLoad(gameObject());
  resolveLinks();
}

// The scene names its addresses ("link:privacyPolicy"); the settings file holds them.
void AdsPluginScript::resolveLinks() {
  // The opener is optional here; without one both links keep the text the scene gave them.
  const UrlOpener* opener = engine().system<UrlOpener>();
  if (!opener) return;
  // Pointers to the two members let the loop replace each in place. A name that does not resolve
  // stays as written and is logged.
  for (std::string* link : {&privacyPolicyLink, &termAndServicesLink}) {
    if (auto address = opener->resolve(*link))
      *link = *address;
    else
      engine().log().error("AdsPluginScript: no address is set for " + *link);
  }
}

void AdsPluginScript::onEnable() {
  // A second copy must not listen as well, or each completed or closed ad would be handled twice.
  if (!isInstance()) return;
  MobileAds& ads = sdk();
  // The callbacks hold a Ref and test it rather than capturing this, so an event that arrives
  // after the object is gone does nothing.
  Ref<AdsPluginScript> self(this);
  rewardListener_ = ads.rewardCompleted.addListener([self] {
    if (self) self->OnRewardCompleted();
  });
  // A closed interstitial is used up, so the next one is requested right away.
  closedListener_ = ads.interstitialClosed.addListener([self] {
    if (self) self->RequestInterstitial();
  });
  rewardedClosedListener_ = ads.rewardedClosed.addListener([self] {
    if (self) self->rewardedClosed();
  });
}

void AdsPluginScript::onDisable() {
  // Looked up with a null test instead of through sdk(), since there is nothing to unhook once the
  // SDK system is gone.
  auto* ads = engine().system<MobileAds>();
  if (!ads) return;
  if (rewardListener_) ads->rewardCompleted.removeListener(rewardListener_);
  if (closedListener_) ads->interstitialClosed.removeListener(closedListener_);
  if (rewardedClosedListener_) ads->rewardedClosed.removeListener(rewardedClosedListener_);
  // Zero means not registered. Clearing the ids keeps a second disable from removing them again,
  // and a copy that never listened skips all three removals.
  rewardListener_ = closedListener_ = rewardedClosedListener_ = 0;
}

void AdsPluginScript::onStart() {
  if (!isInstance()) return;
  Store& store = engine().require<StoreSystem>().store();
  // A nonzero stored flag means an earlier run already showed the terms, so this run continues as
  // if the dialog had just closed.
  if (PrefKeys::kGDPRShown.get(store) != 0)
    TermsOfServiceDialogClosed();
  else
    ShowStartUpGDPRComplince();
  if (onAndroid()) {
    MobileAds& ads = sdk();
    Ref<AdsPluginScript> self(this);
    // Both handlers are set before requestConsentUpdate, so that even an immediate answer finds
    // them in place.
    ads.setConsentFailureHandler([self](const std::string& desc) {
      if (self) self->OnConsentFail(desc);
    });
    ads.setConsentSuccessHandler(
        [self](ConsentStatus status, bool isNeedConsent, const std::vector<AdProvider>& providers) {
          if (self) self->OnConsentSuccess(status, isNeedConsent, providers);
        });
    ads.requestConsentUpdate();
  }
}

void AdsPluginScript::ShowStartUpGDPRComplince() {
  Ref<AdsPluginScript> self(this);
  engine().require<ConsentService>().showTermsOfService(termAndServicesLink, privacyPolicyLink, [self] {
    if (self) self->TermsOfServiceDialogClosed();
  });
  // Stored before the player answers: a run that ends with the dialog open does not show it again.
  PrefKeys::kGDPRShown.set(engine().require<StoreSystem>().store(), 1);
}

// Both routes out of onStart meet here: the dialog's close callback and the direct call when the
// terms were shown before. Ad loading is requested before the scene change, which this object
// survives because awake marked it to be kept.
void AdsPluginScript::TermsOfServiceDialogClosed() {
  engine().log().info("Accepted Terms of Service");
  userConsent = true;
  InitializeMobileAds();
  engine().scenes().load(1);
}

// Only logs the SDK's answer; consent and userConsent stay as they are.
void AdsPluginScript::OnConsentSuccess(ConsentStatus status, bool isNeedConsent,
                                       const std::vector<AdProvider>& adProviders) {
  Log& log = engine().log();
  log.info("Consent status: " + std::string(consentStatusName(status)) +
           ", need consent: " + (isNeedConsent ? "true" : "false"));
  for (const AdProvider& p : adProviders)
    log.info("Ad provider: id " + p.id + ", name " + p.name + ", privacy policy " + p.privacyPolicyUrl +
             ", service area " + p.serviceArea);
}

void AdsPluginScript::OnConsentFail(const std::string& desc) { engine().log().info("Consent update failed: " + desc); }

// ---------------------------------------------------------------- ads

bool AdsPluginScript::onAndroid() const { return engine().isAndroid(); }

MobileAds& AdsPluginScript::sdk() const { return engine().require<MobileAds>(); }

// The position is fixed by the load, so moving the banner takes another request. Showing follows
// at once, without a wait for the load to finish.
void AdsPluginScript::requestBanner(BannerPosition position) {
  if (!onAndroid()) return;
  sdk().loadBanner(position, kBannerSize);
  ShowBanner();
}

void AdsPluginScript::RequestBannerTop() { requestBanner(BannerPosition::Top); }
void AdsPluginScript::RequestBannerTopLeft() { requestBanner(BannerPosition::TopLeft); }
void AdsPluginScript::RequestBannerTopRight() { requestBanner(BannerPosition::TopRight); }
void AdsPluginScript::RequestBannerBottomLeft() { requestBanner(BannerPosition::BottomLeft); }
void AdsPluginScript::RequestBannerBottomRight() { requestBanner(BannerPosition::BottomRight); }
void AdsPluginScript::RequestBannerBottom() { requestBanner(BannerPosition::Bottom); }

void AdsPluginScript::ShowBanner() {
  if (!onAndroid()) return;
  sdk().showBanner();
}

// Has no platform test, so the SDK system must be installed on desktop too.
void AdsPluginScript::HideBanner() { sdk().hideBanner(); }

void AdsPluginScript::RequestInterstitial() {
  if (!onAndroid()) return;
  sdk().loadInterstitial();
}

bool AdsPluginScript::IsinterstitailaAvailable() { return sdk().isInterstitialLoaded(); }

// Shows only an ad that is already loaded. Otherwise it logs and returns without starting a load,
// so a caller has to request one beforehand.
void AdsPluginScript::ShowInterstitial() {
  if (IsinterstitailaAvailable())
    sdk().showInterstitial();
  else
    engine().log().info("Interstitial ad init is not available");
}

void AdsPluginScript::DestroyInterstitial() {}

void AdsPluginScript::CreateAndLoadRewardedAd() {
  if (!onAndroid()) return;
  sdk().loadRewarded();
}

bool AdsPluginScript::IsRewardedAwailable() { return sdk().isRewardedLoaded(); }

void AdsPluginScript::ShowRewardedAd() {
  if (IsRewardedAwailable()) {
    // Cleared for each ad shown, so that rewardedClosed judges this ad and not an earlier one.
    rewardedReloaded_ = false;
    sdk().showRewarded();
  } else {
    engine().log().info("Rewarded Ad is not available");
  }
}

void AdsPluginScript::InitializeMobileAds() {
  if (!onAndroid()) return;
  sdk().loadAll();
}

// The reward goes out first, then the replacement is requested, and the flag tells the close event
// still to come that this has been done.
void AdsPluginScript::OnRewardCompleted() {
  onRewardedAdComplete.raise(engine().log());
  CreateAndLoadRewardedAd();
  rewardedReloaded_ = true;
}

// A rewarded ad closed before its end is used up as well: without a new one the menus would offer
// no rewarded ad for the rest of the run. One watched to the end was replaced on its completion.
void AdsPluginScript::rewardedClosed() {
  // Either way one load follows each ad. Watched to the end: show sets false, completion loads and
  // sets true, close skips the load and resets to false. Closed early: the flag is still false, so
  // close loads. This relies on completion being reported before close; in the reverse order both
  // would load.
  if (!rewardedReloaded_) CreateAndLoadRewardedAd();
  rewardedReloaded_ = false;
}

// ---------------------------------------------------------------- consent dialog

void AdsPluginScript::ShowPrivacyDialog() { start(ShowGDPRConsentDialogAndWait()); }

Sequence AdsPluginScript::ShowGDPRConsentDialogAndWait() {
  // This reference is used again after the wait, so the service has to outlive the open dialog.
  ConsentService& consentUi = engine().require<ConsentService>();
  // The section's key is the one consentState is asked for after the wait; the two must stay the
  // same for the answer to be found.
  std::vector<ConsentSection> sections = {
      {ADS_PERSONALIZATION_CONSENT, kPersonalizationTitle, kPersonalizationDescription, true}};
  consentUi.showConsentDialog(std::move(sections), privacyLinks());
  co_await consentUi.untilConsentDialogClosed();
  // Anything but a clear Yes counts as a refusal. The result overwrites the true that closing the
  // terms had put in userConsent, so the two fields agree from here on.
  if (consentUi.consentState(ADS_PERSONALIZATION_CONSENT) == ConsentState::Yes) {
    userConsent = true;
    consent = ConsentStatus::Personalized;
  } else {
    userConsent = false;
    consent = ConsentStatus::NonPersonalized;
  }
}

}  // namespace prowl
