// Model files: the hierarchy and rest pose they describe, colour overrides, and refusal of bad data.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/core/DataError.h"
#include "engine/model/ModelLibrary.h"
#include "engine/model/ModelLoader.h"
#include "engine/model/PrimitiveMesh.h"

namespace prowl {
namespace {

const char* kLeg = R"({
  "segments": 8,
  "parts": [
    { "name": "body", "shape": "box", "position": [0, 1, 0], "rotation": [0, 90, 0], "scale": [0.5, 0.5, 2],
      "color": "#ff8000", "coat": true, "role": "body" },
    { "name": "hip", "shape": "none", "parent": "body", "position": [0, 0, -0.8] },
    { "name": "leg", "shape": "capsule", "parent": "hip", "scale": [0.2, 1, 0.2], "offset": [0, -0.5, 0],
      "color": [0.1, 0.2, 0.3, 0.5], "coat": true, "shade": 0.5, "role": "leg_bl" }
  ]
})";

TEST(ModelLoader, BuildsTheHierarchyAtRest) {
  const auto m = ModelLoader::fromText(kLeg, "leg", "leg.json");
  ASSERT_EQ(m->parts().size(), 3u);
  EXPECT_EQ(m->findPart("leg"), 2);
  EXPECT_EQ(m->parts()[2].parent, 1);
  EXPECT_EQ(m->findRole(PartRole::LegBackLeft), 2);
  EXPECT_EQ(m->findRole(PartRole::Tail), -1);
  EXPECT_TRUE(m->parts()[1].mesh.empty());

  // The body is turned a quarter to the right, so the hip 0.8 m behind it ends up at -x. The body's
  // scale does not reach its children.
  const auto pose = m->restPose();
  const glm::vec3 hip = glm::vec3(pose[1] * glm::vec4(0, 0, 0, 1));
  EXPECT_NEAR(hip.x, -0.8f, 1e-5f);
  EXPECT_NEAR(hip.y, 1.0f, 1e-5f);
  EXPECT_NEAR(hip.z, 0.0f, 1e-5f);
  // The leg hangs from the hip by its offset: from y 1 down to 0.
  EXPECT_NEAR(m->boundsMin().y, 0.0f, 1e-4f);
  EXPECT_NEAR(m->boundsMax().y, 1.25f, 1e-4f);
  EXPECT_NEAR(m->boundsMin().x, -1.0f, 1e-4f);  // the turned body spans x -1..1
  EXPECT_NEAR(m->boundsMax().x, 1.0f, 1e-4f);
}

// Models built in code get the same ordering rule the loader enforces.
TEST(Model, RefusesPartsWhoseParentIsNotEarlier) {
  const auto part = [](const char* name, int parent) {
    ModelPart p;
    p.name = name;
    p.parent = parent;
    return p;
  };
  EXPECT_THROW(Model("m", {part("a", 1), part("b", -1)}), std::invalid_argument);  // later
  EXPECT_THROW(Model("m", {part("a", -1), part("b", 1)}), std::invalid_argument);  // itself
  EXPECT_THROW(Model("m", {part("a", 7)}), std::invalid_argument);                 // none such
  EXPECT_THROW(Model("m", {part("a", -2)}), std::invalid_argument);
  EXPECT_EQ(Model("m", {part("a", -1), part("b", 0)}).parts().size(), 2u);
}

TEST(ModelLoader, ColoursAndCoatOverride) {
  const auto m = ModelLoader::fromText(kLeg, "leg", "leg.json");
  const Color body = m->partColor(0, std::nullopt);
  EXPECT_FLOAT_EQ(body.r, 1.0f);
  EXPECT_NEAR(body.g, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(body.b, 0.0f);
  EXPECT_EQ(m->partColor(2, std::nullopt), (Color{0.1f, 0.2f, 0.3f, 0.5f}));
  // The override replaces coat colours; the part's shade darkens it there.
  EXPECT_EQ(m->partColor(0, Color{0.2f, 0.4f, 0.6f, 1}), (Color{0.2f, 0.4f, 0.6f, 1}));
  EXPECT_EQ(m->partColor(2, Color{0.2f, 0.4f, 0.6f, 1}), (Color{0.1f, 0.2f, 0.3f, 1}));
}

// A coat model's round coat parts get a coarse form: their sides halved down to `farSegments`, but
// not below what keeps two vertices per mark spacing, and painted like the fine one. Boxes, parts
// outside the coat and models without a coat pattern have none.
TEST(ModelLoader, CoarseFormOfTheCoat) {
  const auto load = [](const std::string& coat) {
    return ModelLoader::fromText(R"({"segments": 8, )" + coat + R"("parts": [
      {"name": "body", "shape": "sphere", "scale": [0.5, 0.5, 1.2], "color": [0.9, 0.6, 0.3], "coat": true},
      {"name": "jaw", "shape": "box", "parent": "body", "scale": [0.2, 0.1, 0.2], "color": [1, 1, 1], "coat": true},
      {"name": "eye", "shape": "sphere", "parent": "body", "scale": [0.1, 0.1, 0.1], "color": [0, 0, 0]}]})",
                                 "m", "m.json");
  };
  // Marks half a metre apart need about 11 sides round a body 2.7 m about: 32 halves to 16.
  const auto m = load(R"("coat": {"pattern": "spots", "scale": 0.5, "segments": 32, "farSegments": 8}, )");
  ASSERT_TRUE(m->hasForm(PartForm::Coarse));
  const ModelPart& body = m->parts()[0];
  EXPECT_EQ(body.coarse.triangleCount(), PrimitiveMesh::build(PrimitiveShape::Sphere, body.scale, 16).triangleCount());
  ASSERT_EQ(body.coarse.paint.size(), body.coarse.positions.size()) << "the coarse form is painted";
  glm::vec3 fineMin, fineMax, coarseMin, coarseMax;
  body.mesh.bounds(fineMin, fineMax);
  body.coarse.bounds(coarseMin, coarseMax);
  EXPECT_NEAR(glm::distance(fineMin, coarseMin), 0.0f, 0.05f) << "the same shape";
  EXPECT_NEAR(glm::distance(fineMax, coarseMax), 0.0f, 0.05f);
  // Every coarse vertex sits on a fine one and takes its paint, so no mark moves.
  for (std::size_t i = 0; i < body.coarse.positions.size(); ++i) {
    bool found = false;
    for (std::size_t k = 0; k < body.mesh.positions.size() && !found; ++k) {
      if (glm::distance(body.coarse.positions[i], body.mesh.positions[k]) > 1e-5f ||
          glm::distance(body.coarse.normals[i], body.mesh.normals[k]) > 1e-4f)
        continue;
      EXPECT_LT(glm::distance(body.coarse.paint[i], body.mesh.paint[k]), 1e-4f);
      found = true;
    }
    ASSERT_TRUE(found) << "coarse vertex " << i;
  }
  EXPECT_TRUE(m->parts()[1].coarse.empty()) << "a box is as coarse as it gets";
  EXPECT_TRUE(m->parts()[2].coarse.empty()) << "not a coat part";
  EXPECT_EQ(&m->parts()[1].meshFor(PartForm::Coarse), &m->parts()[1].mesh);
  // The shadow caster halves on down to farSegments, marks or not, and carries no paint.
  EXPECT_EQ(body.caster.triangleCount(), PrimitiveMesh::build(PrimitiveShape::Sphere, body.scale, 8).triangleCount());
  EXPECT_TRUE(body.caster.paint.empty());
  EXPECT_TRUE(m->hasForm(PartForm::Caster));

  // Marks 5 cm apart need every side of the body; its shadow does not.
  const auto fine = load(R"("coat": {"pattern": "spots", "scale": 0.05, "segments": 32}, )");
  EXPECT_FALSE(fine->hasForm(PartForm::Coarse));
  EXPECT_EQ(fine->parts()[0].meshFor(PartForm::Caster).triangleCount(), body.caster.triangleCount());
  EXPECT_FALSE(load(R"("coat": {"pattern": "spots", "segments": 12, "farSegments": 12}, )")->hasForm(PartForm::Coarse))
      << "no fewer sides";
  EXPECT_FALSE(load("")->hasForm(PartForm::Coarse)) << "no coat pattern";
  EXPECT_FALSE(load("")->hasForm(PartForm::Caster));
  // A part past any girth the marks could be counted round keeps every side.
  const auto huge = ModelLoader::fromText(R"({"coat": {"pattern": "spots", "scale": 0.02, "segments": 32}, "parts": [
      {"name": "a", "shape": "sphere", "scale": [1e37, 1e37, 1e37], "color": [1, 1, 1], "coat": true}]})",
                                          "huge", "huge.json");
  EXPECT_FALSE(huge->hasForm(PartForm::Coarse));
  const auto plain = load(R"("coat": {"pattern": "plain", "segments": 24}, )");
  EXPECT_EQ(plain->parts()[0].coarse.triangleCount(),
            PrimitiveMesh::build(PrimitiveShape::Sphere, body.scale, 12).triangleCount())
      << "a plain coat halves to its farSegments (8 by default) or just above";
}

struct BadCase {
  const char* name;
  const char* json;
  const char* place;
  const char* expected;  // a fragment of what the message says was expected
};

class BadModels : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadModels, AreRefusedWithThePlace) {
  const auto& c = GetParam();
  try {
    ModelLoader::fromText(c.json, "bad", "bad.json");
    FAIL() << "accepted " << c.json;
  } catch (const DataError& e) {
    EXPECT_EQ(e.file(), "bad.json");
    EXPECT_EQ(e.place(), c.place) << e.what();
    EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
  }
}

#define PART(extra) R"({"parts": [{"name": "a", "shape": "box", "color": [1, 1, 1])" extra "}]}"
INSTANTIATE_TEST_SUITE_P(
    All, BadModels,
    ::testing::Values(
        BadCase{"malformed", "{\"parts\": [", "line 1 column 12", "well-formed JSON"},
        BadCase{"noParts", "{}", "/parts", "array of parts"},
        BadCase{"emptyParts", "{\"parts\": []}", "/parts", "non-empty"},
        BadCase{"unknownTop", R"({"parts": [], "scale": 2})", "/scale", "unknown key 'scale'"},
        BadCase{"unknownKey", PART(R"(, "colour": [1, 0, 0])"), "/parts/0/colour", "unknown key"},
        BadCase{"badShape", R"({"parts": [{"name": "a", "shape": "pyramid", "color": [1, 1, 1]}]})", "/parts/0/shape",
                "box, sphere"},
        BadCase{"noName", R"({"parts": [{"shape": "box", "color": [1, 1, 1]}]})", "/parts/0/name", "name"},
        BadCase{"noColor", R"({"parts": [{"name": "a", "shape": "box"}]})", "/parts/0/color", "colour"},
        BadCase{"zeroScale", PART(R"(, "scale": [1, 0, 1])"), "/parts/0/scale/1", "above 0"},
        BadCase{"shortVector", PART(R"(, "position": [1, 0])"), "/parts/0/position", "3 numbers"},
        BadCase{"textInVector", PART(R"(, "rotation": [0, "a", 0])"), "/parts/0/rotation/1", "number"},
        BadCase{"colorRange", R"({"parts": [{"name": "a", "shape": "box", "color": [1, 2, 1]}]})", "/parts/0/color/1",
                "0..1"},
        BadCase{"colorHex", R"({"parts": [{"name": "a", "shape": "box", "color": "#12345"}]})", "/parts/0/color",
                "#rrggbb"},
        BadCase{"badRole", PART(R"(, "role": "wing")"), "/parts/0/role", "leg_fl"},
        BadCase{"badShade", PART(R"(, "shade": 0)"), "/parts/0/shade", "above 0"},
        BadCase{"laterParent", R"({"parts": [{"name": "a", "shape": "none", "parent": "b"},
                                                           {"name": "b", "shape": "none"}]})",
                "/parts/0/parent", "listed before"},
        BadCase{"duplicate", R"({"parts": [{"name": "a", "shape": "none"}, {"name": "a", "shape": "none"}]})",
                "/parts/1/name", "not used by another"},
        BadCase{"segments", R"({"segments": 2.5, "parts": [{"name": "a", "shape": "none"}]})", "/segments",
                "whole number"},
        BadCase{"coatPattern", R"({"coat": {"pattern": "checks"}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/pattern", "rosettes"},
        BadCase{"coatNoPattern", R"({"coat": {"scale": 0.2}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/pattern", "pattern"},
        BadCase{"coatScale", R"({"coat": {"pattern": "spots", "scale": 0}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/scale", "0.02 to 10"},
        BadCase{"coatSegments",
                R"({"coat": {"pattern": "spots", "segments": 100}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/segments", "3 to 64"},
        BadCase{"coatFarSegments",
                R"({"coat": {"pattern": "spots", "farSegments": 2}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/farSegments", "3 to 64"},
        BadCase{"coatKey", R"({"coat": {"pattern": "spots", "ink": 1}, "parts": [{"name": "a", "shape": "none"}]})",
                "/coat/ink", "unknown key"}),
    [](const auto& info) { return std::string(info.param.name); });
#undef PART

TEST(ModelLibrary, LoadsByNameAndRefusesPathsAndMissingFiles) {
  ModelLibrary library;
  const auto cat = library.get("cat");
  EXPECT_EQ(cat->name(), "cat");
  EXPECT_EQ(library.get("cat"), cat);  // loaded once

  std::string error;
  EXPECT_EQ(library.find("../models/cat", &error), nullptr);
  EXPECT_NE(error.find("not a path"), std::string::npos) << error;
  EXPECT_EQ(library.find("no_such_model", &error), nullptr);
  EXPECT_NE(error.find("no_such_model.json"), std::string::npos) << error;
}

// Coats: the marks sit only on coat parts, the belly is paler than the back, and each cat of the
// roster has the pattern that tells it apart: spots and rosettes mottle, stripes band the flank,
// the lion is plain.
TEST(ModelAssets, CatsWearTheirCoats) {
  ModelLibrary library;
  struct Expect {
    const char* model;
    float minMarked, maxMarked;  // share of body vertices painted with the dark mark colour
  };
  for (const Expect& e : {Expect{"cat", 0.05f, 0.5f}, Expect{"leopard", 0.05f, 0.6f}, Expect{"tiger", 0.1f, 0.6f},
                          Expect{"lion", 0.0f, 0.0f}}) {
    SCOPED_TRACE(e.model);
    const auto m = library.get(e.model);
    const auto pose = m->restPose();
    int marked = 0, total = 0, pale = 0, underside = 0;
    for (std::size_t i = 0; i < m->parts().size(); ++i) {
      const auto& part = m->parts()[i];
      if (!part.coat) {
        EXPECT_TRUE(part.mesh.paint.empty()) << part.name;
        continue;
      }
      ASSERT_EQ(part.mesh.paint.size(), part.mesh.positions.size()) << part.name;
      if (part.role != PartRole::Body) continue;
      for (std::size_t k = 0; k < part.mesh.paint.size(); ++k) {
        const glm::vec4 paint = part.mesh.paint[k];
        const bool dark = paint.a > 0.5f && paint.r + paint.g + paint.b < 0.8f;
        marked += dark;
        ++total;
        if ((glm::mat3(pose[i]) * part.mesh.normals[k]).y < -0.8f) {
          ++underside;
          pale += !dark && paint.a > 0.5f && paint.r > 0.85f;
        }
      }
    }
    ASSERT_GT(total, 0);
    const float share = float(marked) / float(total);
    EXPECT_GE(share, e.minMarked);
    EXPECT_LE(share, e.maxMarked);
    ASSERT_GT(underside, 0);
    EXPECT_GT(float(pale) / float(underside), 0.6f) << "a pale belly";
  }
  // Stripes band the flank: along a line down the side, marks come and go in runs; spots are
  // scattered, so the same line crosses them more often and more briefly.
  const auto runsAlongFlank = [&](const char* name) {
    const auto m = library.get(name);
    const int body = m->findRole(PartRole::Body);
    const auto& part = m->parts()[std::size_t(body)];
    std::vector<std::pair<float, bool>> line;
    for (std::size_t k = 0; k < part.mesh.positions.size(); ++k) {
      const glm::vec3 n = part.mesh.normals[k];
      if (n.x > 0.9f)
        line.emplace_back(part.mesh.positions[k].z, part.mesh.paint[k].a > 0.5f && part.mesh.paint[k].r < 0.3f);
    }
    std::sort(line.begin(), line.end());
    int changes = 0;
    for (std::size_t k = 1; k < line.size(); ++k) changes += line[k].second != line[k - 1].second;
    return changes;
  };
  EXPECT_GE(runsAlongFlank("tiger"), 4) << "several stripes cross the flank";
}

// Each roster cat's coarse form costs a fraction of the fine one and keeps the share of its coat
// that the marks cover, so from afar it reads as the same cat; its shadow caster costs less still.
TEST(ModelAssets, CoarseCoatsKeepTheirMarks) {
  ModelLibrary library;
  const auto markedShare = [](const Mesh& mesh) {
    int marked = 0;
    for (const glm::vec4& paint : mesh.paint) marked += paint.a > 0.5f && paint.r + paint.g + paint.b < 0.9f;
    return mesh.paint.empty() ? 0.0f : float(marked) / float(mesh.paint.size());
  };
  for (const char* name : {"cheetah", "leopard", "puma", "jaguar", "snowleopard", "panther", "tiger", "lion", "cat"}) {
    SCOPED_TRACE(name);
    const auto m = library.get(name);
    ASSERT_TRUE(m->hasForm(PartForm::Coarse));
    std::size_t fine = 0, coarse = 0, caster = 0;
    Mesh fineCoat, coarseCoat;
    for (const auto& part : m->parts()) {
      fine += part.mesh.triangleCount();
      coarse += part.meshFor(PartForm::Coarse).triangleCount();
      caster += part.meshFor(PartForm::Caster).triangleCount();
      if (!part.coat) continue;
      fineCoat.append(part.mesh, glm::mat4(1.0f));
      coarseCoat.append(part.meshFor(PartForm::Coarse), glm::mat4(1.0f));
    }
    EXPECT_LT(coarse * 5, fine * 3) << coarse << " of " << fine;
    EXPECT_LT(caster * 3, fine) << caster << " of " << fine;
    EXPECT_LE(caster, coarse);
    EXPECT_NEAR(markedShare(coarseCoat), markedShare(fineCoat), 0.05f);
  }
}

// The shipped models: every file loads; animals stand on the ground facing +z with the parts that the
// procedural pose moves.
TEST(ModelAssets, AnimalsAreRiggedAndStandOnTheGround) {
  ModelLibrary library;
  const auto names = library.available();
  for (const char* wanted : {"cat", "deer", "boar", "rock", "tree", "bush"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
  }
  for (const auto& name : names) EXPECT_NO_THROW(library.get(name)) << name;  // every shipped model loads
  // Building pieces ("block") are unit shapes centred like their colliders; the rest stand on the ground.
  for (const char* name : {"cat", "deer", "boar", "rock", "tree", "bush"}) {
    SCOPED_TRACE(name);
    const auto m = library.get(name);
    // Animals stand on their feet; scenery may sink a little so it sits into slopes.
    const bool animal = m->findRole(PartRole::Body) >= 0;
    EXPECT_LE(m->boundsMin().y, 0.03f) << "touches the ground";
    EXPECT_GE(m->boundsMin().y, animal ? -0.03f : -0.3f) << "not buried";
  }
  for (const char* name : {"cat", "deer", "boar"}) {
    SCOPED_TRACE(name);
    const auto m = library.get(name);
    for (auto role : {PartRole::Body, PartRole::Head, PartRole::Tail, PartRole::LegFrontLeft, PartRole::LegFrontRight,
                      PartRole::LegBackLeft, PartRole::LegBackRight}) {
      EXPECT_GE(m->findRole(role), 0) << partRoleName(role);
    }
    const auto pose = m->restPose();
    const auto at = [&](PartRole r) { return glm::vec3(pose[std::size_t(m->findRole(r))][3]); };
    EXPECT_GT(at(PartRole::Head).z, at(PartRole::Body).z);
    EXPECT_LT(at(PartRole::Tail).z, at(PartRole::Body).z);
    EXPECT_LT(at(PartRole::LegFrontLeft).x, 0.0f);  // left is -x
    EXPECT_GT(at(PartRole::LegFrontRight).x, 0.0f);
    EXPECT_TRUE(m->parts()[std::size_t(m->findRole(PartRole::Body))].coat);
  }
}

}  // namespace
}  // namespace prowl
