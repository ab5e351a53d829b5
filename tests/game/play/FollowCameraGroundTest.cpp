// The player's follow camera on the hunting ground itself: on its steepest slope, facing up, down
// and across it, the cat stays in the lower middle of the view with ground below and sky above;
// beside a tree the crown neither pulls the lens in nor hides the cat.
#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>

#include "engine/fx/Camera.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Rotation.h"
#include "engine/model/ModelRenderer.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/TerrainCollider.h"
#include "game/player/CheetahController.h"
#include "tests/game/play/GamePlayFixture.h"

namespace prowl::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class FollowCameraGroundTest : public GamePlayTest {
 protected:
  void SetUp() override {
    start({2, 1, 0});
    engine.run(1.3f);  // the player is revealed
    gm->ObjectiveOkButton();
    terrain = engine.world().find("/Terrain")->getComponent<TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    corner = terrain->transform().position();
    extent = terrain->size();
  }

  // Ground height, the edge's height carried on outward past the map (where its skirt lies).
  float groundAt(float x, float z) const {
    return terrain->heightAt(std::clamp(x, corner.x, corner.x + extent.x),
                             std::clamp(z, corner.z, corner.z + extent.z));
  }
  bool inside(glm::vec3 p) const {
    return p.x >= corner.x && p.z >= corner.z && p.x <= corner.x + extent.x && p.z <= corner.z + extent.z;
  }

  // The steepest point of the ground a cat can reach (clear of the map's edge), and its uphill yaw.
  std::pair<glm::vec3, float> steepest() const {
    constexpr float kMargin = 25, kGrid = 2.5f, kH = 1.5f;
    glm::vec3 best{0};
    float bestSlope = -1, uphill = 0;
    for (float x = corner.x + kMargin; x < corner.x + extent.x - kMargin; x += kGrid)
      for (float z = corner.z + kMargin; z < corner.z + extent.z - kMargin; z += kGrid) {
        const glm::vec2 g{(groundAt(x + kH, z) - groundAt(x - kH, z)) / (2 * kH),
                          (groundAt(x, z + kH) - groundAt(x, z - kH)) / (2 * kH)};
        if (glm::length(g) > bestSlope) {
          bestSlope = glm::length(g);
          best = {x, groundAt(x, z), z};
          uphill = rotation::yawOf({g.x, 0, g.y});
        }
      }
    return {best, uphill};
  }

  void placePlayer(glm::vec3 at) {
    GameObject& player = *engine.world().find("/Player");
    auto* cc = player.getComponent<CharacterController>();
    cc->setEnabled(false);
    player.transform().setPosition(at + glm::vec3(0, 0.05f, 0));
    cc->setEnabled(true);
  }
  // Turns the view with the look axis, as a mouse does, to face `yaw`.
  void lookToward(float yaw) {
    auto* cat = engine.world().find("/Player")->getComponent<CheetahController>();
    const float now = cat->type().findField("_cameraTargetYaw")->get(*cat).get<float>();
    const float turn = std::remainder(yaw - now, 360.0f);
    Input& in = engine.require<InputSystem>().input();
    ASSERT_FALSE(in.injectAxis("Mouse X", turn / kFrame));
    engine.frame(kFrame);
    ASSERT_FALSE(in.injectAxis("Mouse X", 0));
  }

  struct View {
    glm::vec3 eye;
    glm::quat rotation;
    float fieldOfView;
  };
  View view() {
    GameObject& cam = *engine.world().find("/Main Camera");
    return {cam.transform().position(), cam.transform().rotation(), cam.getComponent<Camera>()->fieldOfView};
  }
  // Where a point shows, 0..1 from the left and from the bottom of a picture of this aspect.
  static glm::vec2 onScreen(const View& v, glm::vec3 p, float aspect) {
    const glm::vec3 local = glm::inverse(v.rotation) * (p - v.eye);
    const float t = std::tan(glm::radians(v.fieldOfView) * 0.5f);
    return {0.5f + 0.5f * local.x / (local.z * t * aspect), 0.5f + 0.5f * local.y / (local.z * t)};
  }
  // The first ground a ray meets within the far plane's reach, or none (sky).
  bool hitsGround(glm::vec3 from, glm::vec3 dir) const {
    for (float d = 0.5f; d < 600; d += d < 50 ? 0.25f : 2.0f) {
      const glm::vec3 p = from + dir * d;
      if (p.y < groundAt(p.x, p.z)) return true;
    }
    return false;
  }
  bool groundBetween(glm::vec3 a, glm::vec3 b) const {
    for (int i = 0; i <= 50; ++i) {
      const glm::vec3 p = a + (b - a) * (float(i) / 50);
      if (p.y < groundAt(p.x, p.z)) return true;
    }
    return false;
  }
  static glm::vec3 rayThrough(const View& v, float fromBottom) {
    const float t = std::tan(glm::radians(v.fieldOfView) * 0.5f);
    return glm::normalize(v.rotation * glm::vec3(0, (fromBottom * 2 - 1) * t, 1));
  }

  TerrainCollider* terrain = nullptr;
  glm::vec3 corner{0}, extent{0};
};

TEST_F(FollowCameraGroundTest, OnTheSteepestSlopeTheCatStaysLowInTheMiddleWithGroundBelowAndSkyAbove) {
  const auto [at, uphill] = steepest();
  ASSERT_GT(std::abs(groundAt(at.x + 2, at.z) - groundAt(at.x - 2, at.z)) +
                std::abs(groundAt(at.x, at.z + 2) - groundAt(at.x, at.z - 2)),
            1.0f)
      << "the ground has a real slope";
  struct Case {
    const char* facing;
    float yaw;
  };
  for (const Case c : {Case{"uphill", uphill}, Case{"downhill", uphill + 180}, Case{"across", uphill + 90},
                       Case{"across the other way", uphill - 90}}) {
    SCOPED_TRACE(c.facing);
    placePlayer(at);
    lookToward(c.yaw);
    engine.run(2.0f);  // the camera settles
    const View v = view();
    const glm::vec3 cat = engine.world().find("/Player/PlayerCameraRoot")->transform().position();
    for (const float aspect : {16.0f / 9, 4.0f / 3}) {
      SCOPED_TRACE(aspect);
      const glm::vec2 s = onScreen(v, cat, aspect);
      EXPECT_GT(s.x, 1.0f / 3);
      EXPECT_LT(s.x, 2.0f / 3);
      EXPECT_GT(s.y, 0.15f) << "the cat sinks out of the view's bottom";
      EXPECT_LT(s.y, 0.5f);
    }
    EXPECT_GT(glm::distance(v.eye, cat), 2.0f) << "pulled in onto the cat";
    EXPECT_FALSE(groundBetween(v.eye, cat)) << "the ground hides the cat";
    EXPECT_TRUE(hitsGround(v.eye, rayThrough(v, 0.02f))) << "ground at the bottom of the view";
    EXPECT_FALSE(hitsGround(v.eye, rayThrough(v, 0.98f))) << "sky at the top of the view";
  }
}

// Running past a tree with its crown on the line of sight: the crown has no say in where the lens
// goes (only the trunk would), and it fades while it is in the way.
TEST_F(FollowCameraGroundTest, BesideATreeTheCrownNeitherPullsTheLensInNorHidesTheCat) {
  GameObject& tree = *engine.world().find("/Scenery/Tree");
  const glm::vec3 base = tree.transform().position();
  const float size = tree.transform().lossyScale().x;
  const glm::vec3 at{base.x + 1.0f * size, 0, base.z + 2.5f};
  placePlayer({at.x, groundAt(at.x, at.z), at.z});
  lookToward(0);
  engine.run(1.5f);
  const View v = view();
  const glm::vec3 cat = engine.world().find("/Player/PlayerCameraRoot")->transform().position();
  const float full = glm::length(glm::vec3(0.45f, 0.4f, -5.5f));
  EXPECT_NEAR(glm::distance(v.eye, cat), full, 0.3f) << "pulled in by the crown";
  EXPECT_LT(v.eye.z, base.z) << "the lens is past the tree, so the crown is on its line of sight";
  EXPECT_LT(tree.getComponent<ModelRenderer>()->opacity, 0.5f) << "the crown in the way is faded";
  // Once the cat has moved on, the tree is whole again.
  placePlayer({base.x + 30, groundAt(base.x + 30, base.z + 30), base.z + 30});
  engine.run(1.0f);
  EXPECT_FLOAT_EQ(tree.getComponent<ModelRenderer>()->opacity, 1.0f);
}

}  // namespace
}  // namespace prowl::test
