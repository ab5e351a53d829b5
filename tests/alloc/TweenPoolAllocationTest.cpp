// Tweens come from a pool: once it has grown to the most tweens alive at once, starting, killing
// and finishing them (a health bar gliding at every hit, an overlay fading in and out) costs no
// allocation.
#include <gtest/gtest.h>

#include "AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "packages/tween/TweenPackage.h"
#include "packages/tween/TweenSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

TEST(TweenPool, StartingKillingAndFinishingTweensAfterWarmUpAllocatesNothing) {
  Engine engine(test::testConfig());
  installTween(engine);
  auto& tweens = engine.require<TweenSystem>();
  GameObject& bar = engine.world().createObject("Bar");
  auto* slider = bar.addComponent<Slider>();
  slider->setMaxValue(100);
  auto* overlay = engine.world().createObject("Overlay").addComponent<Image>();
  float pulse = 0;
  int faded = 0;

  // Each frame a hit: the bar glides, the overlay fades, a pulse starts; some are cut short.
  const auto twoSeconds = [&] {
    for (int frame = 0; frame < 120; ++frame) {
      tweens.value(*slider, static_cast<float>(100 - frame % 100), 0.5f);
      tweens.fade(*overlay, frame % 2 ? 0.6f : 0.0f, 0.2f).onComplete([&faded] { ++faded; });
      auto h = tweens.to(bar, pulse, 1, 1).setId("pulse").setEase(Ease::InOutBack);
      if (frame % 3 == 0) h.kill();
      if (frame % 7 == 0) tweens.kill(*overlay, true);
      if (frame % 11 == 0) tweens.killById("pulse");
      engine.frame();
    }
  };
  twoSeconds();  // the pool grows to what is alive at once
  const int fadedBefore = faded;
  const uint64_t before = bench::allocationCount();
  twoSeconds();
  EXPECT_EQ(bench::allocationCount() - before, 0u);
  EXPECT_GT(faded, fadedBefore) << "the tweens ran and finished";
  EXPECT_LT(slider->value(), 100.0f);
}

}  // namespace
}  // namespace prowl
