// The ads SDK manager: the call log and the platform's backend (none on desktop).
#include "packages/adsdk/MobileAds.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "packages/adsdk/AdSimulator.h"

namespace prowl {

namespace {
// Passes each ad call on to the simulator, if there is one, and logs the call with its immediate
// result. attach creates the simulator on Android only; elsewhere the load and banner calls are
// logged as unavailable and the two show calls as not loaded. beginFrame drives the simulator,
// whose later results come back through record, the raised events and the deliver functions. Log
// entries are addressed by a running index, with first_ as the index of the oldest entry kept.
constexpr const char* kUnavailable = "unavailable";
constexpr const char* kNoSdk = "the ads SDK is not available on this platform";
}  // namespace

MobileAds::MobileAds() = default;
// AdSimulator is a complete type here, which deleting it through a unique_ptr requires.
MobileAds::~MobileAds() = default;

void MobileAds::attach(Engine& engine) {
  engine_ = &engine;
  if (engine.isAndroid()) simulator_ = std::make_unique<AdSimulator>(*this);
}

void MobileAds::beginFrame(Engine&) {
  while (consentFailurePending_ > 0) {
    --consentFailurePending_;
    deliverConsentFailure(kNoSdk);
  }
  if (simulator_) simulator_->tick();
}

void MobileAds::shutdown(Engine&) {
  // The deliver functions return early on an empty handler, so no consent answer reaches the game
  // after this.
  consentSuccess_ = nullptr;
  consentFailure_ = nullptr;
}

void MobileAds::record(AdCall call) {
  // The log's frame: events delivered at the start of a frame come before the frame count grows.
  call.frame = engine_ ? engine_->log().frame() : 0;
  log_.push_back(std::move(call));
  // Keeps the newest kKeep entries and moves first_ on by the number dropped, so the remaining
  // entries keep their indices. If first_ is 10 and one entry goes, the new front entry has index
  // 11.
  if (log_.size() > kKeep) {
    const std::size_t drop = log_.size() - kKeep;
    log_.erase(log_.begin(), log_.begin() + static_cast<std::ptrdiff_t>(drop));
    first_ += drop;
  }
}

void MobileAds::recordCall(std::string kind, std::string result, std::optional<BannerPosition> position,
                           std::string size) {
  AdCall c;
  c.kind = std::move(kind);
  c.result = std::move(result);
  c.position = position;
  c.size = std::move(size);
  record(std::move(c));
}

void MobileAds::loadBanner(BannerPosition position, std::string_view sizeName) {
  std::string result = simulator_ ? simulator_->loadBanner(position, sizeName) : kUnavailable;
  // Matches the exact text that AdSimulator::loadBanner returns, so the two must change together.
  if (result == "unknown size") engine_->log().error("Ads: unknown banner size \"" + std::string(sizeName) + "\"");
  recordCall("loadBanner", std::move(result), position, std::string(sizeName));
}

void MobileAds::showBanner() { recordCall("showBanner", simulator_ ? simulator_->showBanner() : kUnavailable); }

void MobileAds::hideBanner() { recordCall("hideBanner", simulator_ ? simulator_->hideBanner() : kUnavailable); }

bool MobileAds::isBannerLoaded() const { return simulator_ && simulator_->bannerLoaded(); }
bool MobileAds::isBannerVisible() const { return simulator_ && simulator_->bannerVisible(); }

void MobileAds::loadInterstitial() {
  recordCall("loadInterstitial", simulator_ ? simulator_->loadInterstitial() : kUnavailable);
}

bool MobileAds::isInterstitialLoaded() const { return simulator_ && simulator_->interstitialLoaded(); }

void MobileAds::showInterstitial() {
  recordCall("showInterstitial", simulator_ ? simulator_->showInterstitial() : "not loaded");
}

void MobileAds::loadRewarded() { recordCall("loadRewarded", simulator_ ? simulator_->loadRewarded() : kUnavailable); }

bool MobileAds::isRewardedLoaded() const { return simulator_ && simulator_->rewardedLoaded(); }

void MobileAds::showRewarded() { recordCall("showRewarded", simulator_ ? simulator_->showRewarded() : "not loaded"); }

void MobileAds::loadAll() { recordCall("loadAll", simulator_ ? simulator_->loadAll() : kUnavailable); }

void MobileAds::requestConsentUpdate() {
  if (simulator_) {
    recordCall("consentUpdate", simulator_->requestConsentUpdate());
  } else {
    recordCall("consentUpdate", kUnavailable);
    // beginFrame delivers the failure, so the handler runs after this call has returned and not
    // inside it. Each request adds one failure.
    ++consentFailurePending_;
  }
}

void MobileAds::deliverConsentSuccess(ConsentStatus status, bool isNeedConsent,
                                      const std::vector<AdProvider>& providers) {
  if (!consentSuccess_) return;
  // A std::exception from the handler is logged and stops here, so the other jobs due in the same
  // frame still run.
  try {
    consentSuccess_(status, isNeedConsent, providers);
  } catch (const std::exception& e) {
    engine_->log().error(std::string("Exception in the consent success handler: ") + e.what());
  }
}

void MobileAds::deliverConsentFailure(const std::string& description) {
  if (!consentFailure_) return;
  try {
    consentFailure_(description);
  } catch (const std::exception& e) {
    engine_->log().error(std::string("Exception in the consent failure handler: ") + e.what());
  }
}

std::vector<AdCall> MobileAds::calls(std::size_t since) const {
  std::vector<AdCall> out;
  // Turns the index into a position in log_. With first_ at 10 and 5 entries, since 12 returns the
  // last 3, since 3 is raised to 10 and returns all 5, and since 20 returns none.
  for (std::size_t i = std::max(since, first_) - first_; i < log_.size(); ++i) out.push_back(log_[i]);
  return out;
}

std::optional<std::string> MobileAds::finishShownAd() {
  if (!simulator_) return std::string(kNoSdk);
  return simulator_->finish();
}

std::optional<std::string> MobileAds::closeShownAd() {
  if (!simulator_) return std::string(kNoSdk);
  return simulator_->close();
}

}  // namespace prowl
