// The scene tween component: a panel that scales and fades in on activation, closes by playing its
// tweens backwards, and opens again from the start when re-enabled.
#include <gtest/gtest.h>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "packages/tween/TweenAnimation.h"
#include "packages/tween/TweenPackage.h"
#include "packages/tween/TweenSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

class TweenAnimationFixture : public ::testing::Test {
 protected:
  TweenAnimationFixture() : engine(test::testConfig()) {
    installTween(engine);
    engine.types().add<CanvasGroup>();
    engine.types().add<Image>();
    engine.types().add<Text>();
  }
  void load(const std::string& components) {
    test::loadScene(engine,
                    R"({"objects": [{"name": "Panel", "active": false, "components": [)" + components + R"(]}]})");
    panel = engine.world().find("/Panel");
  }
  std::vector<TweenAnimation*> animations() const { return panel->getComponents<TweenAnimation>(); }

  Engine engine;
  GameObject* panel = nullptr;
};

const char* kPanel = R"(
  {"type": "CanvasGroup"},
  {"type": "TweenAnimation", "id": "scale", "kind": "Scale", "duration": 0.5, "ease": "OutBack",
   "hasFrom": true, "fromVector": [0, 0, 0], "toVector": [1, 1, 1]},
  {"type": "TweenAnimation", "id": "fade", "kind": "Fade", "duration": 0.25, "ease": "Linear",
   "hasFrom": true, "fromValue": 0, "toValue": 1})";

TEST_F(TweenAnimationFixture, OpensOnEnableAndClosesBackwardsById) {
  load(kPanel);
  auto* group = panel->getComponent<CanvasGroup>();
  EXPECT_EQ(animations()[0]->ease, Ease::OutBack);
  EXPECT_EQ(animations()[0]->getDuration(), 0.5f);

  panel->setActive(true);
  // The start values apply at once, so the panel never flashes at full size.
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
  EXPECT_EQ(group->alpha, 0.0f);
  engine.frames(30);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(1));
  EXPECT_EQ(group->alpha, 1.0f);

  // Only the scale tween goes back; the fade stays where it is.
  animations()[0]->playBackwardsById("scale");
  engine.frames(30);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
  EXPECT_EQ(group->alpha, 1.0f);

  animations()[1]->playBackwards();  // every tween of the object: the fade now runs back too
  engine.frames(15);
  EXPECT_EQ(group->alpha, 0.0f);
}

TEST_F(TweenAnimationFixture, ClosedPanelOpensAgainFromItsStart) {
  load(kPanel);
  panel->setActive(true);
  engine.frames(30);
  animations()[0]->playBackwards();
  engine.frames(10);  // part way closed
  panel->setActive(false);
  engine.frames(30);
  panel->setActive(true);
  EXPECT_EQ(panel->transform().localScale(), glm::vec3(0));
  engine.frames(15);
  EXPECT_GT(panel->transform().localScale().x, 0.5f);
  EXPECT_EQ(engine.require<TweenSystem>().count(), 2u);  // replaced, not stacked
}

TEST_F(TweenAnimationFixture, CounterTextFromScene) {
  load(R"({"type": "Text", "text": "0"},
          {"type": "TweenAnimation", "kind": "Text", "toText": " 150 $ ", "duration": 1, "ease": "Linear",
           "richText": true, "scramble": "Numerals"})");
  panel->setActive(true);
  engine.frames(30);
  const std::string halfway = panel->getComponent<Text>()->text;
  EXPECT_EQ(halfway.size(), 7u);
  EXPECT_EQ(halfway.substr(0, 3), " 15");  // three of seven places final at 0.5
  EXPECT_EQ(halfway.substr(4), " $ ");
  engine.frames(30);
  EXPECT_EQ(panel->getComponent<Text>()->text, " 150 $ ");
}

TEST_F(TweenAnimationFixture, MissingWidgetIsLoggedAndBadEaseIsRefused) {
  load(R"({"type": "TweenAnimation", "kind": "Fill"})");
  panel->setActive(true);
  EXPECT_TRUE(engine.log().contains("TweenAnimation on /Panel: a Fill tween needs an Image"));
  EXPECT_EQ(engine.require<TweenSystem>().count(), 0u);

  try {
    test::loadScene(engine, R"({"objects": [{"name": "P", "components": [
      {"type": "TweenAnimation", "ease": "OutWobble"}]}]})");
    ADD_FAILURE() << "unknown ease accepted";
  } catch (const DataError& e) {
    EXPECT_NE(e.expected().find("InOutBack"), std::string::npos) << e.what();
    EXPECT_NE(e.place().find("ease"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace prowl
