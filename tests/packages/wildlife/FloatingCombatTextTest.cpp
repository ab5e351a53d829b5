// Floating combat numbers: they rise and fade over their lifetime, are drawn where the main camera
// sees them, never exceed their pool, and the package's singleton follows the live component.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "packages/wildlife/FloatingCombatText.h"
#include "packages/wildlife/WildlifePackage.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// The tests spawn combat numbers through show(), step the engine at 60 frames a second and read
// the result twice: from numbers(), the live records with position and opacity, and from the Text
// components under the widget, which are what gets drawn. The two can differ, since a number
// outside the camera's view keeps its record but has no active label. The short lifetime and the
// pool of three make expiry and replacement quick to reach.
const char* kHud = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1, -10], "components": [{"type": "Camera", "fieldOfView": 60}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Numbers", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "FloatingCombatText", "lifetime": 1.0, "riseHeight": 1.5, "fadeStart": 0.4, "maxNumbers": 3}]}]}
]})";

// The widget pointer is taken from the static instance right after loading, so it stays with the
// scene's component even when a later one takes the instance over.
class CombatText : public ::testing::Test {
 protected:
  CombatText() : engine(testConfig()) {
    installEngineModules(engine);
    installWildlife(engine);
    loadScene(engine, kHud);
    text = FloatingCombatText::instance.get();
  }
  std::vector<Text*> shownLabels() {
    std::vector<Text*> out;
    for (Text* t : text->gameObject().getComponentsInChildren<Text>()) out.push_back(t);
    return out;
  }
  // Adding a half rounds to the nearest frame, so 0.35 s gives 21 frames even if the float product
  // falls just short of 21.
  void frames(float seconds) { engine.frames(int(seconds * 60 + 0.5f)); }

  Engine engine;
  FloatingCombatText* text = nullptr;
};

TEST_F(CombatText, ANumberRisesThenFadesAndIsGoneAfterItsLifetime) {
  ASSERT_TRUE(text);
  text->show(5, {0, 1, 0}, false, false, false);
  frames(0.3f);
  ASSERT_EQ(text->numbers().size(), 1u);
  const auto early = text->numbers()[0];
  EXPECT_EQ(early.amount, 5);
  EXPECT_GT(early.position.y, 1.2f);
  EXPECT_FLOAT_EQ(early.opacity, 1.0f);  // solid until the fade starts at 40 %
  // 0.7 s in all: the fade runs from 0.4 to 1.0 s, so it is half done and the opacity should be
  // near 0.5.
  frames(0.4f);
  const auto late = text->numbers()[0];
  EXPECT_GT(late.position.y, early.position.y);
  EXPECT_LT(late.position.y, 1 + 1.5f + 1e-4f);
  EXPECT_LT(late.opacity, 0.6f);
  EXPECT_GT(late.opacity, 0.3f);
  frames(0.35f);
  EXPECT_TRUE(text->numbers().empty());
  for (Text* t : shownLabels()) EXPECT_FALSE(t->gameObject().activeInHierarchy());
}

TEST_F(CombatText, ItIsDrawnWhereTheMainCameraSeesItInTheKindsColour) {
  text->show(12, {0, 1, 0}, true, false, false);   // straight ahead of the camera
  text->show(7, {0, 1, -20}, false, false, true);  // behind it
  engine.frame();
  int active = 0;
  for (Text* t : shownLabels()) {
    if (!t->gameObject().activeInHierarchy()) continue;
    ++active;
    EXPECT_EQ(t->text, "12");
    EXPECT_EQ(t->color.r, text->criticalColor.r);
    EXPECT_EQ(t->fontSize, text->fontSize * 3 / 2);
    auto* rect = t->getComponent<RectTransform>();
    EXPECT_NEAR(rect->anchorMin.x, 0.5f, 1e-3f);
    EXPECT_GT(rect->anchorMin.y, 0.5f);  // it has begun to rise above the camera's height
    EXPECT_LT(rect->anchorMin.y, 0.6f);
  }
  EXPECT_EQ(active, 1);
  EXPECT_EQ(text->numbers().size(), 2u);  // unseen numbers still live and move
}

TEST_F(CombatText, ANewNumberPastThePoolReplacesTheOldest) {
  // Amounts 1 to 5 enter a pool of three, so 1 and 2 are dropped and 3, 4, 5 remain, oldest first.
  // The last is a healing number, shown with a plus sign.
  for (int amount = 1; amount <= 5; ++amount) text->show(amount, {0, 1, 0}, false, amount == 5, false);
  ASSERT_EQ(text->numbers().size(), 3u);
  EXPECT_EQ(text->numbers()[0].amount, 3);
  EXPECT_EQ(text->numbers()[2].amount, 5);
  engine.frame();
  EXPECT_EQ(shownLabels().size(), 3u);
  bool healingShown = false;
  for (Text* t : shownLabels()) healingShown |= t->text == "+5";
  EXPECT_TRUE(healingShown);
}

TEST_F(CombatText, TheSingletonIsTheLastOneWokenAndClearsWhenDestroyed) {
  GameObject& second = engine.world().createObject("More");
  auto* other = second.addComponent<FloatingCombatText>();
  EXPECT_EQ(FloatingCombatText::instance.get(), other);
  engine.world().destroy(second);
  engine.frame();
  // The instance becomes empty and does not fall back to the first component, which is still
  // alive.
  EXPECT_FALSE(FloatingCombatText::instance);
}

}  // namespace
}  // namespace prowl::test
