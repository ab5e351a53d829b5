// Fading what stands between the follow camera and its target: a tree on the line fades, one beside
// it does not, and both come back once the line is clear or another camera takes over.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/model/ModelRenderer.h"
#include "engine/setup/EngineSetup.h"
#include "packages/vcam/VcamPackage.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// The lens 5.5 m behind a target 0.9 m up; a tree 2.5 m behind the target, one 6 m to the side,
// and a rock (a model that never fades) on the line too.
constexpr const char* kScene = R"({"objects": [
  {"name": "Main", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
  {"name": "Root", "position": [0, 0.9, 0]},
  {"name": "OnTheLine", "position": [0.3, -1.5, -2.5], "components": [{"type": "ModelRenderer", "model": "tree"}]},
  {"name": "Beside", "position": [6, -1.5, -2.5], "components": [{"type": "ModelRenderer", "model": "tree"}]},
  {"name": "Rock", "position": [0, 0.5, -3.5], "components": [{"type": "ModelRenderer", "model": "rock"}]},
  {"name": "Follow", "components": [
    {"type": "VirtualCamera", "follow": "#/Root", "followOffset": [0, 0.4, -5.5]},
    {"type": "SightlineFade", "models": ["tree"], "fadedOpacity": 0.25, "fadeTime": 0.2}]},
  {"name": "Other", "active": false, "position": [0, 3, 8], "components": [
    {"type": "VirtualCamera", "priority": 20, "lookAt": "#/Root"}]}
]})";

class SightlineFadeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installEngineModules(engine);
    installVcam(engine);
    test::loadScene(engine, kScene);
  }
  float opacity(const char* name) {
    return engine.world().find(std::string("/") + name)->getComponent<ModelRenderer>()->opacity;
  }

  Engine engine{test::testConfig()};
};

TEST_F(SightlineFadeTest, ATreeOnTheLineFadesOverItsTimeAndComesBackWhenTheLineClears) {
  engine.frames(3);
  EXPECT_LT(opacity("OnTheLine"), 1.0f);
  EXPECT_GT(opacity("OnTheLine"), 0.25f) << "fades over its time, not at once";
  engine.run(0.5f);
  EXPECT_FLOAT_EQ(opacity("OnTheLine"), 0.25f);
  EXPECT_FLOAT_EQ(opacity("Beside"), 1.0f);
  EXPECT_FLOAT_EQ(opacity("Rock"), 1.0f) << "only the listed models fade";
  // The target steps aside: the line no longer passes through the crown.
  engine.world().find("/Root")->transform().setPosition({-8, 0.9f, 0});
  engine.run(0.5f);
  EXPECT_FLOAT_EQ(opacity("OnTheLine"), 1.0f);
}

TEST_F(SightlineFadeTest, AnotherCameraTakingOverBringsTheTreeBack) {
  engine.run(0.5f);
  ASSERT_FLOAT_EQ(opacity("OnTheLine"), 0.25f);
  engine.world().find("/Other")->setActive(true);
  engine.run(0.5f);
  EXPECT_FLOAT_EQ(opacity("OnTheLine"), 1.0f);
  engine.world().find("/Other")->setActive(false);
  engine.run(0.5f);
  EXPECT_FLOAT_EQ(opacity("OnTheLine"), 0.25f);
  engine.world().find("/Follow")->setActive(false);
  EXPECT_FLOAT_EQ(opacity("OnTheLine"), 1.0f) << "at once when the fading camera goes";
}

}  // namespace
}  // namespace prowl
