// Scattered copies: the same seed grows the same copies, inside the area and outside the clear
// circle; a changed field makes them again; bad values are refused at load with their place.
#include <gtest/gtest.h>

#include "engine/core/DataError.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/model/ModelModule.h"
#include "engine/model/ModelScatter.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Loads a scene with a single ModelScatter and checks the copies it makes from its fields. Making
// them is lazy: copies() compares the fields with those last used and rebuilds when they differ,
// raising generation(). Tests therefore change a public field, call copies() and only then look at
// the generation. Fields from scene data are checked earlier, during the load, which throws a
// DataError.
class Scatter : public ::testing::Test {
 protected:
  void SetUp() override { installModel(engine); }
  // `fields` is pasted behind the model entry, so it must be empty or begin with a comma. The
  // "unicorn" case repeats the model key and relies on the later value winning.
  ModelScatter& load(const std::string& fields) {
    test::loadScene(
        engine,
        R"({"objects": [{"name": "Grass", "components": [{"type": "ModelScatter", "model": "bush")" + fields + "}]}]}");
    return *engine.world().find("/Grass")->getComponent<ModelScatter>();
  }
  Engine engine{test::testConfig()};
};

TEST_F(Scatter, SeedsGrowTheSameCopiesInsideTheArea) {
  ModelScatter& s = load(R"(, "count": 300, "area": [20, 10], "clearRadius": 3, "minScale": 0.5, "maxScale": 2)");
  // Held by value, so rebuilding the copies later does not change this reference set.
  const auto first = s.copies();
  // The circle covers about 28 of 200 square units, or 14%. If positions are spread evenly, some
  // 42 of 300 fall inside it, leaving about 258.
  EXPECT_GT(first.size(), 250u) << "few copies fall in the clear circle";
  EXPECT_LE(first.size(), 300u);
  for (const auto& c : first) {
    // The area gives full widths centred on the origin: [20, 10] allows x within 10 and y within 5
    // either way.
    EXPECT_LE(std::abs(c.position.x), 10.0f);
    EXPECT_LE(std::abs(c.position.y), 5.0f);
    EXPECT_GE(glm::length(c.position), 3.0f);
    EXPECT_GE(c.scale, 0.5f);
    EXPECT_LE(c.scale, 2.0f);
  }
  EXPECT_NE(s.modelData(), nullptr);

  const int generation = s.generation();
  EXPECT_EQ(s.copies().size(), first.size());
  EXPECT_EQ(s.generation(), generation) << "unchanged fields keep the copies";
  s.seed = 2;
  const auto reseeded = s.copies();
  EXPECT_GT(s.generation(), generation);
  EXPECT_NE(reseeded.front().position, first.front().position);
  // The load named no seed, so matching the first set also shows that the default seed is 1.
  s.seed = 1;
  EXPECT_EQ(s.copies().front().position, first.front().position) << "the same seed, the same copies";
  // Zero is a valid count and gives an empty set, unlike -1 below.
  s.count = 0;
  EXPECT_TRUE(s.copies().empty());
}

TEST_F(Scatter, BadFieldsAreRefusedAtLoad) {
  // `place` is just the field name; the path to the component is put in front of it when
  // comparing. When minScale exceeds maxScale, the error is placed at maxScale.
  struct Case {
    const char* fields;
    const char* place;
  } cases[] = {
      {R"(, "count": -1)", "count"},        {R"(, "count": 30000)", "count"},
      {R"(, "area": [0, 5])", "area"},      {R"(, "clearRadius": -1)", "clearRadius"},
      {R"(, "minScale": 0)", "minScale"},   {R"(, "minScale": 2, "maxScale": 1)", "maxScale"},
      {R"(, "model": "unicorn")", "model"},
  };
  for (const auto& c : cases) {
    try {
      load(c.fields);
      ADD_FAILURE() << c.fields << " accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.place(), std::string("/objects/0/components/0/") + c.place) << c.fields;
    }
  }
}

}  // namespace
}  // namespace prowl
