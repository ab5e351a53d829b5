// Primitive shapes: right extents, unit normals, every triangle facing outward.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/model/PrimitiveMesh.h"

namespace prowl {
namespace {

struct ShapeCase {
  PrimitiveShape shape;
  glm::vec3 size;
};

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, FillTheirBoundsAndFaceOutward) {
  const auto [shape, size] = GetParam();
  const Mesh m = PrimitiveMesh::build(shape, size, 12);
  ASSERT_FALSE(m.empty());
  ASSERT_EQ(m.positions.size(), m.normals.size());
  ASSERT_EQ(m.indices.size() % 3, 0u);

  glm::vec3 lo, hi;
  m.bounds(lo, hi);
  for (int k = 0; k < 3; ++k) {
    // round shapes with 12 sides reach within cos(15 deg) of their extent across the flats
    EXPECT_NEAR(hi[k], size[k] * 0.5f, size[k] * 0.02f) << "axis " << k;
    EXPECT_NEAR(lo[k], -size[k] * 0.5f, size[k] * 0.02f) << "axis " << k;
  }
  for (const auto& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);

  // Every shape is convex and centred, so each face must point away from the centre and agree with
  // the normals of its corners; a flipped winding or normal shows up here.
  int inward = 0, disagreeing = 0;
  for (std::size_t i = 0; i < m.indices.size(); i += 3) {
    const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    const glm::vec3 face = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << i / 3;
    if (glm::dot(face, (a + b + c) / 3.0f) <= 0) ++inward;
    for (int k = 0; k < 3; ++k) {
      if (glm::dot(face, m.normals[m.indices[i + std::size_t(k)]]) <= 0) ++disagreeing;
    }
  }
  EXPECT_EQ(inward, 0);
  EXPECT_EQ(disagreeing, 0);
}

INSTANTIATE_TEST_SUITE_P(All, PrimitiveShapes,
                         ::testing::Values(ShapeCase{PrimitiveShape::Box, {0.5f, 2, 1}},
                                           ShapeCase{PrimitiveShape::Sphere, {1, 0.4f, 2}},
                                           ShapeCase{PrimitiveShape::Cylinder, {0.3f, 2, 0.6f}},
                                           ShapeCase{PrimitiveShape::Cone, {1, 1.5f, 0.5f}},
                                           ShapeCase{PrimitiveShape::Spike, {0.05f, 0.4f, 0.03f}},
                                           ShapeCase{PrimitiveShape::Capsule, {0.4f, 2, 0.5f}},
                                           // shorter than wide: the caps shrink to fit
                                           ShapeCase{PrimitiveShape::Capsule, {1, 0.6f, 1}}),
                         [](const auto& info) {
                           return std::string(PrimitiveMesh::shapeName(info.param.shape)) + std::to_string(info.index);
                         });

TEST(PrimitiveMesh, StretchedCapsuleKeepsRoundCaps) {
  // The straight middle takes the stretch; a cap stays as tall as the radius.
  const Mesh m = PrimitiveMesh::build(PrimitiveShape::Capsule, {0.5f, 3, 0.5f}, 16);
  int straight = 0;
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    const auto& p = m.positions[i];
    if (std::abs(p.y) < 1.25f - 1e-4f) continue;
    if (std::abs(m.normals[i].y) < 1e-4f) ++straight;  // side normal at the band's edge
    EXPECT_LE(glm::length(glm::vec3(p.x, std::abs(p.y) - 1.25f, p.z)), 0.25f + 1e-4f);
  }
  EXPECT_GT(straight, 0);
}

TEST(PrimitiveMesh, ASpikeIsTheConeWithoutItsBase) {
  const Mesh cone = PrimitiveMesh::build(PrimitiveShape::Cone, {1, 2, 1}, 5);
  const Mesh spike = PrimitiveMesh::build(PrimitiveShape::Spike, {1, 2, 1}, 5);
  EXPECT_EQ(spike.triangleCount() + 5, cone.triangleCount());
  for (const auto& n : spike.normals) EXPECT_GT(n.y, 0.0f) << "no face of a spike looks down";
}

TEST(PrimitiveMesh, RefusesBadSizesAndNamesShapes) {
  EXPECT_THROW(PrimitiveMesh::build(PrimitiveShape::Box, {1, 0, 1}), std::invalid_argument);
  EXPECT_THROW(PrimitiveMesh::build(PrimitiveShape::Sphere, {1, -1, 1}), std::invalid_argument);
  EXPECT_THROW(PrimitiveMesh::build(PrimitiveShape::Sphere, {1, 1, 1}, 2), std::invalid_argument);
  EXPECT_TRUE(PrimitiveMesh::build(PrimitiveShape::None, {1, 1, 1}).empty());
  for (auto s : {PrimitiveShape::None, PrimitiveShape::Box, PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                 PrimitiveShape::Cylinder, PrimitiveShape::Cone, PrimitiveShape::Spike}) {
    EXPECT_EQ(PrimitiveMesh::shapeFromName(PrimitiveMesh::shapeName(s)), s);
  }
  EXPECT_FALSE(PrimitiveMesh::shapeFromName("Box").has_value());
}

}  // namespace
}  // namespace prowl
