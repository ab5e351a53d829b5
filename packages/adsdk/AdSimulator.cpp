// The test-ad simulator: timed loads, the full-screen test ad and the banner strip.
#include "packages/adsdk/AdSimulator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/adsdk/MobileAds.h"

namespace prowl {

namespace {

// Simulates ads on a frame clock: load and consent calls queue a job with a due time, and tick
// completes the due jobs, which log an event and notify the SDK. Showing a full-screen ad uses up
// its loaded flag and starts a countdown, which tick, finish or close brings to an end through
// end(). The widgets are built on first need by root(), and the refresh functions bring them in
// line with the state. Times come from the unscaled clock, so loads and countdowns do not follow
// the game's time scale.
RectTransform& rect(GameObject& o, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 position,
                    glm::vec2 size) {
  auto* rt = o.getComponent<RectTransform>();
  if (!rt) rt = o.addComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return *rt;
}

// Anchors and pivot are centred, so position is the offset from the parent's centre. The label is
// no raycast target, which leaves presses to the graphic behind it, such as the image of the Close
// button.
Text& text(World& world, Transform& parent, std::string name, std::string content, int size, glm::vec2 position,
           glm::vec2 extent) {
  GameObject& o = world.createObject(std::move(name), &parent);
  rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, extent);
  auto* t = o.addComponent<Text>();
  t->text = std::move(content);
  t->fontSize = size;
  t->color = Color::rgba(1, 1, 1);
  t->raycastTarget = false;
  return *t;
}

// Anchor and pivot of a banner edge position.
glm::vec2 bannerAnchor(BannerPosition p) {
  switch (p) {
    case BannerPosition::Top:
      return {0.5f, 1};
    case BannerPosition::Bottom:
      return {0.5f, 0};
    case BannerPosition::TopLeft:
      return {0, 1};
    case BannerPosition::TopRight:
      return {1, 1};
    case BannerPosition::BottomLeft:
      return {0, 0};
    case BannerPosition::BottomRight:
      return {1, 0};
  }
  // Reached only by a value outside the enum, which is then treated as Top.
  return {0.5f, 1};
}

}  // namespace

AdSimulator::AdSimulator(MobileAds& sdk) : sdk_(sdk) {
  consentProviders_ = {{"sim-1", "Simulated Ad Network", "https://ads.example/privacy", "Worldwide"}};
}

double AdSimulator::now() const { return sdk_.engine().time().unscaledTime; }

bool AdSimulator::pending(Job job) const {
  return std::any_of(pending_.begin(), pending_.end(), [job](const Pending& p) { return p.job == job; });
}

// Stamps the job with the current banner generation; complete() compares it for banner jobs, and
// the other jobs ignore it.
void AdSimulator::schedule(Job job) { pending_.push_back({job, now() + kLoadSeconds, bannerGeneration_}); }

void AdSimulator::event(std::string kind, std::string result) {
  AdCall c;
  c.kind = std::move(kind);
  c.result = std::move(result);
  c.event = true;
  if (c.kind.starts_with("banner")) c.position = bannerPosition_;
  sdk_.record(std::move(c));
}

std::string AdSimulator::loadBanner(BannerPosition position, std::string_view sizeName) {
  auto size = bannerSizeNamed(sizeName);
  // An unknown name returns before any state changes, so the current banner and its pending load
  // stay as they are.
  if (!size) return "unknown size";
  // The new banner replaces the old one; a load still on its way for the old one is dropped.
  ++bannerGeneration_;
  std::erase_if(pending_, [](const Pending& p) { return p.job == Job::Banner; });
  bannerLoaded_ = false;
  bannerPosition_ = position;
  bannerSizeName_ = std::string(sizeName);
  bannerSize_ = *size;
  schedule(Job::Banner);
  // bannerLoaded_ is false at this point, so this hides the old strip until the new load
  // completes.
  refreshBanner();
  return "requested";
}

std::string AdSimulator::showBanner() {
  // The wish is kept apart from the load: a banner that finishes loading later appears without
  // another call, and loadBanner leaves the wish in place.
  bannerWanted_ = true;
  refreshBanner();
  if (bannerLoaded_) return "shown";
  return pending(Job::Banner) ? "shows when loaded" : "no banner loaded";
}

std::string AdSimulator::hideBanner() {
  bannerWanted_ = false;
  refreshBanner();
  return "hidden";
}

// An interstitial on screen does not block this call, because show() has already cleared the
// loaded flag, so the next one can load behind it. A second request during a load adds no job,
// which keeps it to one loaded event per load.
std::string AdSimulator::loadInterstitial() {
  if (interstitialLoaded_) return "already loaded";
  if (pending(Job::Interstitial)) return "already loading";
  schedule(Job::Interstitial);
  return "requested";
}

std::string AdSimulator::loadRewarded() {
  if (rewardedLoaded_) return "already loaded";
  if (pending(Job::Rewarded)) return "already loading";
  schedule(Job::Rewarded);
  return "requested";
}

std::string AdSimulator::loadAll() {
  // Uses the last position and size, or the defaults before any loadBanner. A loaded banner is
  // replaced here, while the other two loads are skipped if their ad is loaded or on its way.
  loadBanner(bannerPosition_, bannerSizeName_);
  loadInterstitial();
  loadRewarded();
  return "requested";
}

std::string AdSimulator::requestConsentUpdate() {
  // Each request queues its own job, with no check for duplicates. The answer is read when the job
  // completes, so setConsentAnswer can still change it during the wait.
  schedule(Job::Consent);
  return "requested";
}

// loadedFlag is the caller's own member for this kind of ad, and it is cleared only after both
// checks pass, so a refused show does not use up a loaded ad.
std::string AdSimulator::show(Shown kind, bool& loadedFlag) {
  if (shown_ != Shown::None) return "another ad is showing";
  if (!loadedFlag) return "not loaded";
  loadedFlag = false;  // an ad is shown once; the next one must be loaded again
  shown_ = kind;
  // Shown at 20 s, a rewarded ad runs until 30 s and an interstitial until 25 s.
  shownUntil_ = now() + (kind == Shown::Rewarded ? kRewardedSeconds : kInterstitialSeconds);
  shownSecondsText_ = -1;
  refreshScreen();
  return "shown";
}

std::string AdSimulator::showInterstitial() { return show(Shown::Interstitial, interstitialLoaded_); }

std::string AdSimulator::showRewarded() { return show(Shown::Rewarded, rewardedLoaded_); }

double AdSimulator::secondsLeft() const { return shown_ == Shown::None ? 0 : std::max(0.0, shownUntil_ - now()); }

// An empty result means the ad was ended; a text is the reason for refusing.
std::optional<std::string> AdSimulator::finish() {
  if (shown_ == Shown::None) return "no ad is showing";
  end(true);
  return std::nullopt;
}

std::optional<std::string> AdSimulator::close() {
  if (shown_ == Shown::None) return "no ad is showing";
  end(false);
  return std::nullopt;
}

void AdSimulator::end(bool watched) {
  const Shown kind = shown_;
  // Cleared before the events are raised, so a handler finds no ad showing and can show the next
  // loaded one at once. The local kind keeps the choice for the branches below.
  shown_ = Shown::None;
  refreshScreen();
  Log& log = sdk_.engine().log();
  if (kind == Shown::Rewarded) {
    // The reward is raised before the close event, so a close handler runs after the reward has
    // been given. An ad closed early raises the close event alone.
    if (watched) {
      event("rewardCompleted");
      sdk_.rewardCompleted.raise(log);
    }
    event("rewardedClosed", watched ? "watched" : "closed early");
    sdk_.rewardedClosed.raise(log);
  } else {
    event("interstitialClosed", watched ? "watched" : "closed");
    sdk_.interstitialClosed.raise(log);
  }
}

void AdSimulator::setConsentAnswer(ConsentStatus status, bool isNeedConsent, std::vector<AdProvider> providers) {
  consentStatus_ = status;
  consentNeeded_ = isNeedConsent;
  consentProviders_ = std::move(providers);
}

void AdSimulator::complete(const Pending& p) {
  Log& log = sdk_.engine().log();
  switch (p.job) {
    case Job::Banner:
      // loadBanner erases the banner jobs still queued, but tick may already have moved one to its
      // due list when another job's handler calls loadBanner. The older generation number drops
      // that one here.
      if (p.bannerGeneration != bannerGeneration_) return;
      bannerLoaded_ = true;
      // The strip is updated before the event goes out, so a handler sees a wanted banner already
      // visible.
      refreshBanner();
      event("bannerLoaded");
      sdk_.bannerLoaded.raise(log);
      break;
    case Job::Interstitial:
      interstitialLoaded_ = true;
      event("interstitialLoaded");
      sdk_.interstitialLoaded.raise(log);
      break;
    case Job::Rewarded:
      rewardedLoaded_ = true;
      event("rewardedLoaded");
      sdk_.rewardedLoaded.raise(log);
      break;
    case Job::Consent:
      // With a failure text set, the consent answer is not delivered at all, and the failure stays
      // in force for later requests until setConsentFailure clears it.
      if (consentFailure_) {
        event("consentUpdated", "failed");
        sdk_.deliverConsentFailure(*consentFailure_);
      } else {
        event("consentUpdated", std::string(consentStatusName(consentStatus_)));
        sdk_.deliverConsentSuccess(consentStatus_, consentNeeded_, consentProviders_);
      }
      break;
  }
}

void AdSimulator::tick() {
  const double t = now();
  // Handlers may start new loads; those wait for their own time.
  std::vector<Pending> due;
  // Due jobs are taken out before any of them runs, because a handler that loads again pushes into
  // pending_, which could invalidate a loop over it.
  std::erase_if(pending_, [&](const Pending& p) {
    if (p.at > t) return false;
    due.push_back(p);
    return true;
  });
  for (const Pending& p : due) complete(p);

  if (shown_ != Shown::None) {
    if (t >= shownUntil_) {
      // Reaching the end of the countdown counts as watched, so a rewarded ad pays out here.
      end(true);
    } else {
      // Rounding up keeps the number from reaching 0 while the ad is still open: 4.2 s left reads
      // as 5, and the last second reads as 1. The text is written only when this number changes.
      const int left = static_cast<int>(std::ceil(shownUntil_ - t));
      if (left != shownSecondsText_ && countdown_) {
        shownSecondsText_ = left;
        countdown_->text = (shown_ == Shown::Rewarded ? "Reward in " : "Closes in ") + std::to_string(left) + " s";
      }
    }
  }
}

GameObject& AdSimulator::root() {
  // The whole tree is built in one go, so once this function has returned, the banner, screen,
  // title and countdown references have been set too. Banner and screen start inactive and are
  // switched on by the refresh functions.
  if (root_) return *root_;
  World& world = sdk_.engine().world();
  GameObject& r = world.createObject(kRootName);
  r.addComponent<Canvas>()->sortingOrder = kSortingOrder;
  world.dontDestroyOnLoad(r);
  root_.reset(&r);

  GameObject& banner = world.createObject("Banner", &r.transform());
  rect(banner, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, bannerSize_);
  banner.addComponent<Image>()->color = Color::rgba(1.0f, 0.84f, 0.2f);
  Text& label = text(world, banner.transform(), "Text", "Test Ad", 24, {0, 0}, bannerSize_);
  label.color = Color::rgba(0.1f, 0.1f, 0.1f);
  banner.setActive(false);
  banner_.reset(&banner);

  GameObject& screen = world.createObject("FullScreen", &r.transform());
  // Anchors in opposite corners with a zero size delta stretch the screen over its whole parent.
  rect(screen, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  screen.addComponent<Image>()->color = Color::rgba(0.07f, 0.07f, 0.1f, 1);  // opaque: takes every press
  Text& badge = text(world, screen.transform(), "Badge", "TEST AD", 56, {0, 330}, {800, 90});
  badge.color = Color::rgba(1.0f, 0.84f, 0.2f);
  badge.fontStyle = FontStyle::Bold;
  title_.reset(&text(world, screen.transform(), "Title", "", 64, {0, 120}, {1600, 120}));
  countdown_.reset(&text(world, screen.transform(), "Countdown", "", 40, {0, -60}, {800, 80}));
  GameObject& close = world.createObject("Close", &screen.transform());
  // Anchor and pivot share the top right corner, which puts the button 40 units in from both
  // edges.
  rect(close, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {220, 90});
  auto* closeImage = close.addComponent<Image>();
  closeImage->color = Color::rgba(0.85f, 0.2f, 0.2f);
  auto* button = close.addComponent<Button>();
  button->targetGraphic = closeImage;
  MobileAds* sdk = &sdk_;
  // A press goes through the SDK to close(), so it counts as not watched, even on a rewarded ad.
  button->onClick.addListener([sdk] { sdk->closeShownAd(); });
  text(world, close.transform(), "Text", "Close X", 36, {0, 0}, {220, 90});
  screen.setActive(false);
  screen_.reset(&screen);
  return r;
}

void AdSimulator::refreshBanner() {
  if (!bannerVisible() && !banner_) return;  // nothing to hide before the first banner
  // Creates banner_ if this is the first banner, so it has to come before the dereference below.
  root();
  const glm::vec2 a = bannerAnchor(bannerPosition_);
  // One point serves as both anchors and the pivot, which puts the strip flush in its place:
  // TopRight gives {1, 1} for all three.
  rect(*banner_, a, a, a, {0, 0}, bannerSize_);
  if (auto* label = banner_->transform().find("Text")) {
    rect(label->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, bannerSize_);
    label->gameObject().getComponent<Text>()->text = "Test Ad " + std::to_string(static_cast<int>(bannerSize_.x)) +
                                                     " x " + std::to_string(static_cast<int>(bannerSize_.y));
  }
  banner_->setActive(bannerVisible());
}

void AdSimulator::refreshScreen() {
  if (shown_ == Shown::None && !screen_) return;
  root();
  if (shown_ != Shown::None) {
    title_->text = shown_ == Shown::Rewarded ? "Test Rewarded Ad" : "Test Interstitial Ad";
    const int left = static_cast<int>(std::ceil(secondsLeft()));
    // Noting the number here keeps tick from writing the same text again until the next whole
    // second.
    shownSecondsText_ = left;
    countdown_->text = (shown_ == Shown::Rewarded ? "Reward in " : "Closes in ") + std::to_string(left) + " s";
  }
  screen_->setActive(shown_ != Shown::None);
}

}  // namespace prowl
