// Tweens in a running engine: timing against the frame clock, eases, snapping, playing backwards,
// unscaled time, the text counters, lifetime across deactivation and destruction, and handles to
// pooled tweens.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "packages/tween/Tween.h"
#include "packages/tween/TweenPackage.h"
#include "packages/tween/TweenSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// A behaviour that starts a tween from its update, as game code does, and notes when it ends.
class TweenStarter : public Behaviour {
 public:
  static void describe(TypeBuilder<TweenStarter>& t) { t.name("TweenStarter"); }
  float value = 0;
  double startedAt = -1, completedAt = -1;
  long startFrame = 2;

 protected:
  void update() override {
    if (engine().time().frameCount != startFrame) return;
    startedAt = engine().time().time;
    engine().require<TweenSystem>().to(*this, value, 1, 0.5f).setEase(Ease::Linear).onComplete([this] {
      completedAt = engine().time().time;
    });
  }
};

class TweenFixture : public ::testing::Test {
 protected:
  TweenFixture() : engine(test::testConfig()) {
    installTween(engine);
    tweens = &engine.require<TweenSystem>();
  }
  GameObject& object(const char* name) { return engine.world().createObject(name); }

  Engine engine;
  TweenSystem* tweens = nullptr;
  float value = 0;
};

TEST_F(TweenFixture, ProgressIsTheTimeSinceTheTweenWasMade) {
  auto* s = object("Starter").addComponent<TweenStarter>();
  engine.frames(40);
  ASSERT_GE(s->completedAt, 0);
  EXPECT_NEAR(s->completedAt - s->startedAt, 0.5, 1e-6);  // 30 frames, not 29
  EXPECT_EQ(s->value, 1.0f);
}

TEST_F(TweenFixture, FloatTweenEasesAndLandsExactlyOnItsEnd) {
  auto& owner = object("Owner");
  int completions = 0;
  float eased = 0;
  auto linear = tweens->to(owner, value, 10, 1).setEase(Ease::Linear).onComplete([&] { ++completions; });
  tweens->to(owner, eased, 10, 1);  // the default ease is out-quad
  engine.frames(30);
  EXPECT_NEAR(value, 5, 1e-3);
  EXPECT_NEAR(eased, 7.5, 1e-3);
  engine.frames(30);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(eased, 10.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(linear.isActive());  // removed once complete
  engine.frames(5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenFixture, DelaySnappingAndZeroDuration) {
  auto& owner = object("Owner");
  tweens->to(owner, value, 100, 2).setEase(Ease::Linear).setDelay(0.5f).setSnapping();
  engine.frames(30);
  EXPECT_EQ(value, 0.0f);
  for (int i = 0; i < 130; ++i) {
    engine.frame();
    ASSERT_EQ(value, std::round(value)) << "frame " << i;
  }
  EXPECT_EQ(value, 100.0f);

  // A tween of no length lands on its end at the next advance, as a panel transition of 0 s does.
  float bar = 0;
  bool done = false;
  tweens->to(owner, bar, 100, 0).onComplete([&] { done = true; });
  EXPECT_EQ(bar, 0.0f);
  engine.frame();
  EXPECT_EQ(bar, 100.0f);
  EXPECT_TRUE(done);
}

TEST_F(TweenFixture, PlayBackwardsReturnsFromWhereItStandsAndStops) {
  auto& owner = object("Owner");
  int rewinds = 0, completions = 0;
  auto h = tweens->to(owner, value, 10, 1).setEase(Ease::Linear).setAutoKill(false);
  h.onRewind([&] { ++rewinds; }).onComplete([&] { ++completions; });
  engine.frames(36);  // 0.6 s
  EXPECT_NEAR(value, 6, 1e-3);
  h.playBackwards();
  engine.frames(18);
  EXPECT_NEAR(value, 3, 1e-3);
  engine.frames(18);
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(h.isPlaying());
  engine.frames(10);
  EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(rewinds, 1);
  EXPECT_EQ(completions, 0);

  // A kept tween that has completed runs its whole length back.
  h.playForward();
  engine.frames(70);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completions, 1);
  h.playBackwards();
  engine.frames(30);
  EXPECT_NEAR(value, 5, 1e-3);
  engine.frames(30);
  EXPECT_EQ(value, 0.0f);

  // Still in its delay: it has not left the start, so backwards keeps it there.
  float other = 2;
  auto d = tweens->to(owner, other, 8, 1).setDelay(1).setAutoKill(false);
  engine.frames(10);
  d.playBackwards();
  engine.frames(120);
  EXPECT_EQ(other, 2.0f);
}

TEST_F(TweenFixture, UnscaledTweensRunWhileTimeIsStopped) {
  auto& owner = object("Owner");
  float scaled = 0, unscaled = 0;
  tweens->to(owner, scaled, 1, 1).setEase(Ease::Linear);
  tweens->to(owner, unscaled, 1, 1).setEase(Ease::Linear).setUnscaled();
  engine.time().timeScale = 0;
  engine.frames(30);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_NEAR(unscaled, 0.5f, 1e-3);
  engine.frames(30);
  EXPECT_EQ(unscaled, 1.0f);
  engine.time().timeScale = 2;
  engine.frames(15);
  EXPECT_NEAR(scaled, 0.5f, 1e-3);
}

TEST_F(TweenFixture, TweensOutliveDeactivationAndDieWithTheirTarget) {
  auto& panel = object("Panel");
  auto* image = panel.addComponent<Image>();
  image->setAlpha(1);
  bool completed = false;
  tweens->fade(*image, 0.4f, 1).onComplete([&] { completed = true; });
  engine.frames(10);
  panel.setActive(false);
  engine.frames(60);
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(image->alpha(), 0.4f);

  auto* group = panel.addComponent<CanvasGroup>();
  bool groupDone = false;
  auto fade = tweens->fade(*group, 0, 1).onComplete([&] { groupDone = true; });
  tweens->move(panel.transform(), {5, 0, 0}, 1);
  engine.frames(10);
  engine.world().destroy(panel);
  engine.frame();  // destroyed at the end of this frame
  engine.frames(2);
  EXPECT_FALSE(fade.isActive());
  EXPECT_EQ(tweens->count(), 0u);
  engine.frames(60);
  EXPECT_FALSE(groupDone);
}

TEST_F(TweenFixture, KillByTargetObjectOrIdWithOrWithoutCompleting) {
  auto& a = object("A");
  auto& b = object("B");
  auto* text = a.addComponent<Text>();
  float bValue = 0;
  int completions = 0;
  tweens->fade(*text, 0, 1).onComplete([&] { ++completions; });
  tweens->move(a.transform(), {1, 2, 3}, 1);
  tweens->to(b, bValue, 3, 1).setId("bar").onComplete([&] { ++completions; });
  engine.frames(5);
  EXPECT_EQ(tweens->kill(a), 2);  // the object's own tweens and those of its components
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(tweens->killById("bar", true), 1);
  EXPECT_EQ(bValue, 3.0f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens->killById("bar"), 0);
  engine.frame();
  EXPECT_EQ(tweens->count(), 0u);
}

TEST_F(TweenFixture, CounterTextScramblesDigitsAndEndsOnTheTarget) {
  auto* label = object("Score").addComponent<Text>();
  label->text = "0";
  tweens->text(*label, " 200", 1, {true, ScrambleMode::Numerals, "00"}).setEase(Ease::Linear);
  bool sawOtherDigit = false;
  for (int i = 0; i < 59; ++i) {
    engine.frame();
    ASSERT_EQ(label->text.size(), 4u) << label->text;
    EXPECT_EQ(label->text[0], ' ');
    for (char c : label->text.substr(1)) ASSERT_TRUE(c >= '0' && c <= '9') << label->text;
    sawOtherDigit = sawOtherDigit || label->text.find_first_of("13456789") != std::string::npos;
  }
  engine.frame();
  EXPECT_EQ(label->text, " 200");
  EXPECT_TRUE(sawOtherDigit);  // "00" is not the set in numeral mode: all ten digits spin
}

TEST_F(TweenFixture, ScramblingLeavesTheGameRandomStreamAlone) {
  Engine quiet(test::testConfig());
  auto* label = object("Score").addComponent<Text>();
  tweens->text(*label, "12345", 1, {false, ScrambleMode::Numerals, ""});
  engine.frames(30);
  quiet.frames(30);
  EXPECT_EQ(engine.random().range(0, 1000000), quiet.random().range(0, 1000000));
}

TEST_F(TweenFixture, SliderAndFillTweensGoThroughTheWidgets) {
  auto& bar = object("Bar");
  auto* slider = bar.addComponent<Slider>();
  slider->setMaxValue(1);
  std::vector<float> heard;
  slider->onValueChanged.addListener([&](float v) { heard.push_back(v); });
  tweens->value(*slider, 5, 1).setEase(Ease::InOutBack);  // past the range: the slider clamps
  auto* image = bar.addComponent<Image>();
  image->fillAmount = 0;
  tweens->fillAmount(*image, 1, 5);
  engine.frames(60);
  EXPECT_EQ(slider->value(), 1.0f);
  EXPECT_FALSE(heard.empty());
  for (float v : heard) EXPECT_LE(v, 1.0f);
  EXPECT_GT(image->fillAmount, 0.0f);
  EXPECT_LT(image->fillAmount, 1.0f);
}

TEST_F(TweenFixture, ASetterThatStartsTweensWhileTheyAreRestartedByObject) {
  // Restarting puts the slider back to its start, and its listener starts tweens of its own.
  auto& bar = object("Bar");
  auto* slider = bar.addComponent<Slider>();
  slider->setMaxValue(10);
  float echo = 0;
  slider->onValueChanged.addListener([&](float) {
    for (int i = 0; i < 8; ++i) tweens->to(bar, echo, 1, 1);
  });
  tweens->value(*slider, 10, 1).setEase(Ease::Linear).setAutoKill(false);
  engine.frames(3);
  const std::size_t before = tweens->count();
  EXPECT_EQ(tweens->restart(bar), static_cast<int>(before));
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(tweens->count(), before + 8);
}

TEST_F(TweenFixture, AThrowingCallbackEndsItsTweenNotTheFrame) {
  auto& owner = object("Owner");
  float other = 0;
  tweens->to(owner, value, 1, 0.1f).setId("bad").onComplete([] { throw std::runtime_error("boom"); });
  tweens->to(owner, other, 1, 0.5f);
  engine.frames(40);
  EXPECT_EQ(other, 1.0f);
  EXPECT_TRUE(engine.log().contains("tween 'bad': boom"));
}

TEST_F(TweenFixture, AStaleHandleLeavesTheTweenThatReusedItsPlaceAlone) {
  auto& owner = object("Owner");
  float first = 0, second = 0;
  auto old = tweens->to(owner, first, 1, 0.1f);
  Tween* place = old.get();
  engine.frames(10);  // complete, and back in the pool
  ASSERT_FALSE(old.isActive());
  bool secondDone = false;
  auto fresh = tweens->to(owner, second, 10, 1).setEase(Ease::Linear).onComplete([&] { secondDone = true; });
  ASSERT_EQ(fresh.get(), place) << "the pool hands the same tween out again";

  // Everything done through the old handle misses the tween now living in its place.
  old.setEase(Ease::InOutBack).setDelay(5).setId("stale").setAutoKill(false).onComplete([&] { secondDone = false; });
  old.playBackwards();
  old.restart();
  old.kill(true);
  EXPECT_EQ(old.get(), nullptr);
  EXPECT_EQ(old.duration(), 0.0f);
  EXPECT_EQ(tweens->killById("stale"), 0);
  engine.frames(30);
  EXPECT_NEAR(second, 5, 1e-3);
  EXPECT_TRUE(fresh.isPlaying());
  engine.frames(30);
  EXPECT_EQ(second, 10.0f);
  EXPECT_TRUE(secondDone);
  EXPECT_FALSE(fresh.isActive());
}

TEST_F(TweenFixture, CallbacksStartingTweensGrowThePoolWithoutLosingAny) {
  // More tweens than a batch holds, each starting another as it ends: the pool grows while the
  // system is walking its tweens.
  auto& owner = object("Owner");
  constexpr int kWave = 150;
  std::vector<float> values(2 * kWave, 0);
  int done = 0;
  for (int i = 0; i < kWave; ++i)
    tweens->to(owner, values[i], 1, 0.1f).onComplete([&, i] {
      tweens->to(owner, values[kWave + i], 2, 0.1f).onComplete([&] { ++done; });
    });
  engine.frames(20);
  EXPECT_EQ(done, kWave);
  for (int i = 0; i < kWave; ++i) {
    ASSERT_EQ(values[i], 1.0f) << i;
    ASSERT_EQ(values[kWave + i], 2.0f) << i;
  }
  EXPECT_EQ(tweens->count(), 0u);
}

TEST(TweenHandles, AHandleKeptPastItsEngineGoesQuiet) {
  TweenHandle kept;
  float value = 0;
  {
    Engine engine(test::testConfig());
    installTween(engine);
    kept = engine.require<TweenSystem>().to(engine.world().createObject("Owner"), value, 1, 10);
    ASSERT_TRUE(kept.isActive());
  }
  EXPECT_FALSE(kept.isActive());
  kept.kill(true);  // would write through a pool that is gone
  kept.setEase(Ease::Linear).setId("late");
  EXPECT_EQ(value, 0.0f);
}

}  // namespace
}  // namespace prowl
