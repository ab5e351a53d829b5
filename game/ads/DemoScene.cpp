// The ad test screen.
#include "game/ads/DemoScene.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsPluginScript.h"

namespace prowl {

namespace {
// Fractions of the screen: one column down the left side.
constexpr float kLeft = 0.05f, kTop = 0.04f, kWidth = 0.28f, kHeight = 0.1f, kGap = 0.035f;
}  // namespace

// The order here is the order on screen from top to bottom. The size 7 is repeated as the loop
// bound in update, so an added or removed entry must change both.
const DemoScene::Entry DemoScene::kButtons[7] = {
    {"Request\nBanner", &AdsPluginScript::RequestBannerTopLeft},
    {"Hide\nBanner", &AdsPluginScript::HideBanner},
    {"Request\nInterstitial", &AdsPluginScript::RequestInterstitial},
    {"Show\nInterstitial", &AdsPluginScript::ShowInterstitial},
    {"Destroy\nInterstitial", &AdsPluginScript::DestroyInterstitial},
    {"Request\nRewarded Ad", &AdsPluginScript::CreateAndLoadRewardedAd},
    {"Show\nRewarded Ad", &AdsPluginScript::ShowRewardedAd},
};

void DemoScene::describe(TypeBuilder<DemoScene>& t) {
  t.name("DemoScene");
  t.op("OpenPricayPolicy", &DemoScene::OpenPricayPolicy);
  t.op("PressButton", &DemoScene::PressButton);
}

// Looked up afresh for each press and not kept; when null, the error is logged here and callers
// only have to skip the call.
AdsPluginScript* DemoScene::facade() {
  AdsPluginScript* a = AdsPluginScript::Instance();
  if (!a) engine().log().error("DemoScene: there is no AdsPluginScript to call");
  return a;
}

void DemoScene::update() {
  auto* ui = engine().system<UiSystem>();
  if (!ui) return;
  ImmediateGui& gui = ui->gui();
  for (int i = 0; i < 7; ++i) {
    // Row i starts at 0.04 + i * 0.135: the third (i = 2) at 0.31, the seventh at 0.85, ending at
    // 0.95. An eighth row would start at 0.985 and run off the bottom.
    const Rect r{kLeft, kTop + static_cast<float>(i) * (kHeight + kGap), kWidth, kHeight};
    if (gui.button(r, kButtons[i].label))
      if (AdsPluginScript* a = facade()) (a->*kButtons[i].operation)();
  }
}

void DemoScene::OpenPricayPolicy() {
  // The sequence belongs to the facade, which outlives this screen.
  if (AdsPluginScript* a = facade()) a->start(a->ShowGDPRConsentDialogAndWait());
}

// Both a missing ui module and an error text from queueClick become std::invalid_argument. The
// labels in kButtons contain a line break, which is part of the text to pass.
void DemoScene::PressButton(const std::string& label) {
  auto* ui = engine().system<UiSystem>();
  if (!ui) throw std::invalid_argument("the ui module is not installed");
  if (auto error = ui->gui().queueClick(label)) throw std::invalid_argument(*error);
}

}  // namespace prowl
