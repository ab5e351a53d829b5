// Immediate-mode buttons: pointer clicks, queued clicks from automation, drawing, and covering widgets.
#include "engine/core/Behaviour.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/ImmediateGui.h"
#include "tests/engine/ui/UiFixture.h"

namespace prowl::uitest {
namespace {

// A test screen: one button in the top-left quarter, counting its clicks.
class TestScreen : public Behaviour {
 public:
  static void describe(TypeBuilder<TestScreen>& t) { t.name("TestScreen"); }
  int clicks = 0;
  bool show = true;

 protected:
  void update() override {
    if (show && engine().require<UiSystem>().gui().button({0, 0, 0.5f, 0.5f}, "Show Rewarded")) ++clicks;
  }
};

class ImmediateGuiTest : public UiFixture {
 protected:
  // After any scene load, which would replace the screen's object.
  void makeScreen() { screen = engine.world().createObject("Screen").addComponent<TestScreen>(); }
  TestScreen* screen = nullptr;
};

TEST_F(ImmediateGuiTest, APressReleasedOverTheButtonClicksOnce) {
  makeScreen();
  engine.frame();
  press({100, 1000});  // window (100, 80): inside the top-left quarter
  EXPECT_EQ(screen->clicks, 0);
  release({120, 990});
  EXPECT_EQ(screen->clicks, 1);
  engine.frames(3);
  press({100, 1000});
  release({1500, 100});  // dragged off before letting go
  EXPECT_EQ(screen->clicks, 1);
}

TEST_F(ImmediateGuiTest, AQueuedClickFiresOnTheNextFrameOnlyAndOnlyForAButtonOnScreen) {
  makeScreen();
  EXPECT_TRUE(ui->gui().queueClick("Show Rewarded")) << "nothing drawn yet";
  engine.frame();
  EXPECT_FALSE(ui->gui().queueClick("Show Rewarded"));
  auto refused = ui->gui().queueClick("Close");
  ASSERT_TRUE(refused);
  EXPECT_EQ(*refused, "no on-screen button labelled \"Close\"");
  engine.frame();
  EXPECT_EQ(screen->clicks, 1);
  engine.frames(2);
  EXPECT_EQ(screen->clicks, 1);

  // Queued while the screen stops drawing it: it lapses instead of firing much later.
  ASSERT_FALSE(ui->gui().queueClick("Show Rewarded"));
  screen->show = false;
  engine.frames(2);
  screen->show = true;
  engine.frames(2);
  EXPECT_EQ(screen->clicks, 1);
}

TEST_F(ImmediateGuiTest, ButtonsAreDrawnOverWidgetsAndTakeThePressesOnThem) {
  load(R"([{"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Log","components":[{"type":"Recorder"}]},
    {"name":"Full","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
      {"type":"Image"},{"type":"Button","onClick":[{"target":"#/Canvas/Log:Recorder","op":"Clicked"}]}]}]}])");
  makeScreen();
  engine.frame();
  const auto& items = ui->drawList();
  ASSERT_EQ(items.size(), 3u);  // the widget, then the button's face and its label
  EXPECT_EQ(items[1].rect, (Rect{0, 0, 960, 540}));
  EXPECT_EQ(items[2].text, "Show Rewarded");
  tap({100, 1000});
  EXPECT_EQ(screen->clicks, 1);
  EXPECT_TRUE(calls().empty());
  tap({1500, 100});
  EXPECT_EQ(calls().size(), 1u);
}

}  // namespace
}  // namespace prowl::uitest
