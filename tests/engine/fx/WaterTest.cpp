// Water is scene data that loads without a window; sizes and waves out of range are refused.
#include <gtest/gtest.h>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/fx/FxModule.h"
#include "engine/fx/Water.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Loads a one-object scene whose Water component carries the given JSON fields, so the tests can
// check either the parsed values or where the error points. The fields text is spliced straight
// after the type entry and must therefore begin with a comma. Both tests install the fx module on
// a headless engine before they load.
void loadWater(Engine& engine, const std::string& fields) {
  test::loadScene(engine, R"({"objects": [{"name": "Pond", "components": [{"type": "Water")" + fields + "}]}]}");
}

TEST(Water, LoadsHeadlessWithItsFields) {
  Engine engine(test::testConfig());
  installFx(engine);
  loadWater(engine, R"(, "size": [8, 5], "waveHeight": 0.1, "deepColor": [0, 0.2, 0.3, 0.7])");
  const Water* w = engine.world().find("/Pond")->getComponent<Water>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size, glm::vec2(8, 5));
  EXPECT_FLOAT_EQ(w->waveHeight, 0.1f);
  EXPECT_FLOAT_EQ(w->deepColor.a, 0.7f);
  EXPECT_FLOAT_EQ(w->waveLength, Water{}.waveLength) << "an absent field keeps its default";
  engine.frames(3);
}

TEST(Water, RefusesSizesAndWavesOutOfRange) {
  for (const auto& [fields, place] :
       {std::pair{R"(, "size": [0, 5])", "size"}, std::pair{R"(, "size": [5, -1])", "size"},
        std::pair{R"(, "waveHeight": -0.1)", "waveHeight"}, std::pair{R"(, "waveLength": 0)", "waveLength"},
        std::pair{R"(, "textureScale": 0)", "textureScale"}}) {
    // A new engine for each case keeps one refused load from affecting the next.
    Engine engine(test::testConfig());
    installFx(engine);
    try {
      loadWater(engine, fields);
      ADD_FAILURE() << fields << " accepted";
    } catch (const DataError& e) {
      // The place is a path into the scene JSON: first object, first component, then the field at
      // fault.
      EXPECT_EQ(e.place(), std::string("/objects/0/components/0/") + place) << fields;
    }
  }
}

}  // namespace
}  // namespace prowl
