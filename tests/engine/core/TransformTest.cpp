// Transform hierarchy: world values through parents, reparenting, axes and Euler read-back.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Builds small hierarchies in an engine's world and checks the poses and activity that result.
// Tests set local or world values, read back the other kind, and look objects up by path to see
// that the world follows a reparenting. Vectors are compared component by component within a
// tolerance, because rotations leave small rounding errors.
void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldValuesComposeThroughParents) {
  Engine engine(test::testConfig());
  Transform& parent = engine.world().createObject("P").transform();
  Transform& child = engine.world().createObject("C", &parent).transform();
  parent.setLocalPosition({10, 0, 0});
  parent.setLocalEulerAngles({0, 90, 0});  // forward turns toward +x
  parent.setLocalScale({2, 2, 2});
  child.setLocalPosition({0, 0, 1});
  expectNear(parent.forward(), {1, 0, 0});
  expectNear(parent.right(), {0, 0, -1});
  // The parent's scale makes (0, 0, 1) into (0, 0, 2), its turn makes that (2, 0, 0), and its
  // position adds 10 to x.
  expectNear(child.position(), {12, 0, 0});
  child.setPosition({10, 5, 0});
  // The same steps undone: the offset from the parent is (0, 5, 0), the turn about y leaves it
  // alone, and the scale halves it.
  expectNear(child.localPosition(), {0, 2.5f, 0});
  expectNear(child.eulerAngles(), {0, 90, 0});
}

TEST(TransformTest, ReparentingKeepsWorldPoseUnlessAskedNotTo) {
  Engine engine(test::testConfig());
  Transform& a = engine.world().createObject("A").transform();
  Transform& b = engine.world().createObject("B").transform();
  a.setPosition({1, 2, 3});
  b.setPosition({5, 0, 0});
  b.setEulerAngles({0, 180, 0});
  a.setParent(&b);
  expectNear(a.position(), {1, 2, 3});
  // The offset from b is (-4, 2, 3), and undoing b's half turn about y flips the signs of x and z.
  expectNear(a.localPosition(), {4, 2, -3});
  EXPECT_EQ(engine.world().find("/B/A"), &a.gameObject());
  EXPECT_EQ(engine.world().find("/A"), nullptr);
  // With false the local values are kept, so (4, 2, -3) becomes the world position.
  a.setParent(nullptr, false);
  expectNear(a.position(), {4, 2, -3});
  EXPECT_EQ(engine.world().find("/A"), &a.gameObject());
  b.setParent(&a);
  a.setParent(&b);  // would make a cycle: refused
  EXPECT_EQ(a.parent(), nullptr);
}

TEST(TransformTest, DeactivatingAParentDeactivatesTheChildInHierarchyOnly) {
  Engine engine(test::testConfig());
  GameObject& p = engine.world().createObject("P");
  GameObject& c = engine.world().createObject("C", &p.transform());
  p.setActive(false);
  EXPECT_TRUE(c.activeSelf());
  EXPECT_FALSE(c.activeInHierarchy());
  // With p off and c beneath it, neither is active, and the tag lookup returns neither.
  EXPECT_EQ(engine.world().findWithTag("Untagged"), nullptr);
  p.setActive(true);
  EXPECT_TRUE(c.activeInHierarchy());
}

}  // namespace
}  // namespace prowl
