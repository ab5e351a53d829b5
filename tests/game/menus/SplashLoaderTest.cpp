// The splash: a default volume, the wait, and the next scene's load with its bar and label.
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Slider.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// Reads the splash's bar and label late in each frame, after the loader's update and before the
// scene switch at the end of the frame takes them away.
class LoadingWatcher : public Behaviour {
 public:
  static void describe(TypeBuilder<LoadingWatcher>& t) { t.name("LoadingWatcher"); }
  Ref<Slider> bar;
  Ref<Text> label;
  float* barOut = nullptr;  // the test's own, outliving the scene
  std::string* labelOut = nullptr;

 protected:
  void lateUpdate() override {
    if (!bar->gameObject().activeInHierarchy()) return;
    *barOut = bar->value();
    *labelOut = label->text;
  }
};

class SplashTest : public MenusTest {};

TEST_F(SplashTest, AMissingOrZeroVolumeBecomesFullAndAnotherIsKept) {
  struct Case {
    std::optional<float> stored;
    float expected;
  };
  for (const Case& c : {Case{std::nullopt, 1.0f}, Case{0.0f, 1.0f}, Case{0.4f, 0.4f}}) {
    if (c.stored) PrefKeys::kSound.set(store(), *c.stored);
    engine.scenes().loadNow("Splash");
    engine.frame();
    EXPECT_FLOAT_EQ(PrefKeys::kSound.get(store()), c.expected) << (c.stored ? *c.stored : -1);
  }
}

TEST_F(SplashTest, AfterTwoSecondsTheNextSceneLoadsAndTheBarReadsFullWhenTheDataIsReady) {
  startWithFacade();
  ASSERT_EQ(engine.scenes().activeName(), "Splash");
  engine.run(1.9f);
  EXPECT_FALSE(shown("/Canvas/LoadingPanel"));
  EXPECT_EQ(engine.scenes().activeName(), "Splash");

  auto* watcher = object("/Canvas").addComponent<LoadingWatcher>();
  watcher->bar = object("/Canvas/LoadingPanel/LoadingBar").getComponent<Slider>();
  watcher->label = object("/Canvas/LoadingPanel/LoadingText").getComponent<Text>();
  float bar = -1;
  std::string label;
  watcher->barOut = &bar;
  watcher->labelOut = &label;
  for (int i = 0; i < 30 && engine.scenes().activeName() == "Splash"; ++i) engine.frame();
  EXPECT_EQ(engine.scenes().activeName(), "MainMenu") << "the scene after the splash in build order";
  EXPECT_FLOAT_EQ(bar, 100) << "the data-ready 0.9 fills the bar";
  EXPECT_EQ(label, "100%");
}

}  // namespace
}  // namespace prowl::test
