// The minimap: icons placed by position relative to the player and by its heading, pinned inside the
// rim when out of range, hidden and shown per item, circle areas to scale, and a legend of kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Rotation.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/RectTransform.h"
#include "packages/minimap/Minimap.h"
#include "packages/minimap/MinimapItem.h"
#include "packages/minimap/MinimapPackage.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// A 300 x 300 map of 60 m to its edge: 2.5 map units per metre.
const char* kField = R"({"objects": [
  {"name": "Player", "components": [{"type": "MinimapItem", "iconVisible": false}]},
  {"name": "Deer", "position": [10, 0, 20], "components": [{"type": "MinimapItem", "label": "Deer"}]},
  {"name": "Boar", "position": [-30, 0, 0], "components": [
    {"type": "MinimapItem", "label": "Boar", "shape": "Square", "circleRadius": 8}]},
  {"name": "Far", "position": [0, 0, 200], "components": [{"type": "MinimapItem", "label": "Deer"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
    {"name": "Map", "components": [
      {"type": "RectTransform", "sizeDelta": [300, 300]},
      {"type": "Minimap", "target": "#/Player", "range": 60, "headingUp": false}]}]}
]})";

class MinimapField : public ::testing::Test {
 protected:
  MinimapField() : engine(testConfig()) {
    installEngineModules(engine);
    installMinimap(engine);
    loadScene(engine, kField);
    map = engine.world().find("/Canvas/Map")->getComponent<Minimap>();
    engine.frame();
  }
  MinimapItem& item(const char* path) { return *engine.world().find(path)->getComponent<MinimapItem>(); }
  glm::vec2 iconAt(const char* path) {
    RectTransform* r = map->iconOf(item(path));
    EXPECT_TRUE(r) << path;
    return r ? r->anchoredPosition : glm::vec2(NAN);
  }
  void face(float yaw) {
    engine.world().find("/Player")->transform().setRotation(rotation::fromEuler({0, yaw, 0}));
    engine.frame();
  }

  Engine engine;
  Minimap* map = nullptr;
};

void expectNear(glm::vec2 got, glm::vec2 want) {
  EXPECT_NEAR(got.x, want.x, 0.01f);
  EXPECT_NEAR(got.y, want.y, 0.01f);
}

TEST_F(MinimapField, IconsSitAtTheirOffsetFromThePlayerNorthUpOrTurnedWithTheHeading) {
  struct Case {
    const char* name;
    bool headingUp;
    float yaw;
    glm::vec2 deer;
    glm::vec2 boar;
  };
  const Case cases[] = {
      {"north up", false, 0, {25, 50}, {-75, 0}},
      {"north up, facing east: nothing turns", false, 90, {25, 50}, {-75, 0}},
      {"heading up, facing north", true, 0, {25, 50}, {-75, 0}},
      {"heading up, facing east: north is on the left", true, 90, {-50, 25}, {0, -75}},
      {"heading up, facing south", true, 180, {-25, -50}, {75, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map->headingUp = c.headingUp;
    face(c.yaw);
    EXPECT_NEAR(map->heading(), c.yaw, 1e-3f);
    expectNear(iconAt("/Deer"), c.deer);
    expectNear(iconAt("/Boar"), c.boar);
  }
}

TEST_F(MinimapField, AnAnimalOutOfRangeWaitsOnTheRimInItsDirection) {
  // 200 m north is off a 60 m map: pinned inside the rim by half the icon and an inset.
  const float rim = 150 - (18 / 2.0f + 4);
  expectNear(iconAt("/Far"), {0, rim});
  engine.world().find("/Player")->transform().setPosition({0, 0, 150});
  engine.frame();
  expectNear(iconAt("/Far"), {0, 125});  // 50 m: back on the map proper
  // Off to the north-east, it keeps its direction on the rim rather than sitting in a corner.
  engine.world().find("/Player")->transform().setPosition({-200, 0, 0});
  engine.frame();
  expectNear(iconAt("/Far"), glm::vec2(rim) * std::sqrt(0.5f));
}

TEST_F(MinimapField, EveryIconStaysInsideTheMapWhateverTheDistanceDirectionAndHeading) {
  // A ring of animals from just inside the range to far beyond it, all round the player.
  std::vector<MinimapItem*> ring;
  for (int i = 0; i < 48; ++i) {
    const float angle = glm::radians(7.5f * float(i));
    const float distance = 20.0f + 15.0f * float(i % 8);
    GameObject& o = engine.world().createObject("Ring");
    o.transform().setPosition({std::sin(angle) * distance, 0, std::cos(angle) * distance});
    MinimapItem* item = o.addComponent<MinimapItem>();
    item->iconSize = 10.0f + float(i % 3) * 12;
    ring.push_back(item);
  }
  for (bool headingUp : {false, true})
    for (float yaw : {0.0f, 37.0f, 135.0f}) {
      SCOPED_TRACE(testing::Message() << "headingUp " << headingUp << ", yaw " << yaw);
      map->headingUp = headingUp;
      face(yaw);
      for (MinimapItem* item : ring) {
        RectTransform* r = map->iconOf(*item);
        ASSERT_TRUE(r);
        // Within the 150-unit disc, so within the 300 x 300 rectangle too.
        EXPECT_LE(glm::length(r->anchoredPosition) + item->iconSize / 2, 150.0f + 1e-3f);
      }
    }
}

TEST_F(MinimapField, ACircleAreaShowsOnlyWhileItLiesWhollyOnTheMap) {
  MinimapItem& boar = item("/Boar");  // 30 m west, 8 m across its radius, on a 60 m map
  ASSERT_TRUE(map->circleOf(boar));
  engine.world().find("/Player")->transform().setPosition({25, 0, 0});  // 55 m away: its edge is past the rim
  engine.frame();
  EXPECT_FALSE(map->circleOf(boar));
  EXPECT_TRUE(map->iconOf(boar)) << "the icon itself is still on the map";
}

TEST_F(MinimapField, IconAndCircleAreaHideAndShowEachOnItsOwn) {
  MinimapItem& boar = item("/Boar");
  ASSERT_TRUE(map->circleOf(boar));
  EXPECT_FLOAT_EQ(map->circleOf(boar)->sizeDelta.x, 2 * 8 * 2.5f);
  EXPECT_FALSE(map->circleOf(item("/Deer")));  // no radius, no circle
  EXPECT_EQ(map->shownIcons(), 3);             // the player's own item hides its icon

  boar.hideIcon();
  engine.frame();
  EXPECT_FALSE(map->iconOf(boar));
  EXPECT_TRUE(map->circleOf(boar));
  EXPECT_EQ(map->shownIcons(), 2);
  boar.hideCircleArea();
  engine.frame();
  EXPECT_FALSE(map->circleOf(boar));
  boar.showIcon();
  boar.showCircleArea();
  engine.frame();
  EXPECT_TRUE(map->iconOf(boar));
  EXPECT_TRUE(map->circleOf(boar));
}

TEST_F(MinimapField, TheLegendListsTheKindsOnTheMapAndDropsOnesThatAreGone) {
  EXPECT_TRUE(map->legendShows("You"));
  EXPECT_TRUE(map->legendShows("Deer"));
  EXPECT_TRUE(map->legendShows("Boar"));
  item("/Boar").hideIcon();  // a dead boar's icon is hidden
  engine.world().find("/Deer")->setActive(false);
  engine.frame();
  EXPECT_FALSE(map->legendShows("Boar"));
  EXPECT_TRUE(map->legendShows("Deer"));  // the far one is still about
  engine.world().find("/Far")->setActive(false);
  engine.frame();
  EXPECT_FALSE(map->legendShows("Deer"));
  EXPECT_EQ(map->shownIcons(), 0);
}

TEST_F(MinimapField, ADestroyedItemLeavesTheMap) {
  engine.world().destroy(*engine.world().find("/Deer"));
  engine.frame();
  engine.frame();
  EXPECT_EQ(map->shownIcons(), 2);
}

}  // namespace
}  // namespace prowl::test

namespace prowl::test {
namespace {

TEST(MinimapData, SizesThatCannotBeDrawnAreRefusedWithTheFieldNamed) {
  struct Case {
    const char* component;
    const char* named;
  };
  const Case cases[] = {
      {R"({"type": "MinimapItem", "iconSize": 0})", "iconSize"},
      {R"({"type": "MinimapItem", "circleRadius": -3})", "circleRadius"},
      {R"({"type": "MinimapItem", "shape": "Star"})", "shape"},
      {R"({"type": "Minimap", "range": 0})", "range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    Engine engine(testConfig());
    installEngineModules(engine);
    installMinimap(engine);
    const std::string scene =
        std::string(R"({"objects": [{"name": "A", "components": [{"type": "RectTransform"}, )") + c.component + "]}]}";
    try {
      loadScene(engine, scene);
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace prowl::test
