// Model renderers in a running scene: loading by name, the animator above them driving the pose,
// colour overrides from data, and bad names refused without stopping the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/model/ModelModule.h"
#include "engine/model/ModelRenderer.h"
#include "engine/model/ModelSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// A private assets folder: the shipped cat and a small controller of our own.
std::filesystem::path makeAssets() {
  // The process id keeps test programs running at the same time out of each other's folder. Tests
  // within one process share this path, which works because TearDown removes the folder after each
  // of them.
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-model-test-" + std::to_string(::getpid()));
  // Both folders must exist first: neither copy_file nor ofstream creates missing parent
  // directories.
  std::filesystem::create_directories(dir / "models");
  std::filesystem::create_directories(dir / "animators");
  // overwrite_existing lets a folder left behind by an aborted run be reused; without it copy_file
  // would fail on the existing cat.json.
  std::filesystem::copy_file(std::filesystem::path(PROWL_SOURCE_DIR) / "assets/models/cat.json",
                             dir / "models/cat.json", std::filesystem::copy_options::overwrite_existing);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before an engine can read it. No transition mentions Speed or Eating, so setting them leaves
  // the state alone. Howling returns to Idle by exit time without a parameter, while nothing leads
  // out of Dead.
  std::ofstream(dir / "animators/pose_test.json") << R"({
    "parameters": [ { "name": "Speed", "type": "float" }, { "name": "Eating", "type": "bool" },
                    { "name": "Howl", "type": "trigger" }, { "name": "death", "type": "trigger" } ],
    "states": [ { "name": "Idle", "clip": "idle", "length": 1, "loop": true },
                { "name": "Howling", "clip": "howl", "length": 2 },
                { "name": "Dead", "clip": "death", "length": 1.5 } ],
    "transitions": [
      { "from": "Idle", "to": "Howling", "conditions": [ { "param": "Howl", "op": "trigger" } ] },
      { "from": "Howling", "to": "Idle", "hasExitTime": true, "exitTime": 1 },
      { "from": "*", "to": "Dead", "conditions": [ { "param": "death", "op": "trigger" } ] } ]
  })";
  return dir;
}

// Googletest makes a new fixture object for each test, so every test starts with its own engine,
// scene and assets folder. The scene offers three situations: Body has an animator on its parent,
// Plain has none above it, and Hidden sits on an inactive object.
class ModelScene : public ::testing::Test {
 protected:
  // Static because it runs in the initialiser of `engine`, before SetUp. The assets are therefore
  // on disk by the time the engine is constructed.
  static EngineConfig config() {
    EngineConfig c = test::testConfig();
    c.assetsDir = makeAssets();
    return c;
  }
  void SetUp() override {
    // The scene below names component types from both modules, so both are installed before it is
    // loaded.
    installAnim(engine);
    installModel(engine);
    test::loadScene(engine, R"({"objects": [
      {"name": "Player", "components": [{"type": "Animator", "controller": "pose_test"}],
       "children": [{"name": "Body", "components": [{"type": "ModelRenderer", "model": "cat",
                                                      "color": [1, 1, 1]}]}]},
      {"name": "Plain", "components": [{"type": "ModelRenderer", "model": "cat", "color": null}]},
      {"name": "Hidden", "active": false, "components": [{"type": "ModelRenderer", "model": "cat"}]}
    ]})");
    // Borrowed pointers: the world owns the components. They dangle once their object or component
    // is destroyed, so a test that destroys one must not use its pointer afterwards.
    animator = engine.world().find("/Player")->getComponent<Animator>();
    body = engine.world().find("/Player/Body")->getComponent<ModelRenderer>();
  }
  void TearDown() override { std::filesystem::remove_all(engine.config().assetsDir); }

  Engine engine{config()};
  Animator* animator = nullptr;
  ModelRenderer* body = nullptr;
};

TEST_F(ModelScene, TheAnimatorAboveDrivesThePose) {
  auto& system = engine.require<ModelSystem>();
  // Three renderers are in the scene, but just Body and Plain are registered.
  EXPECT_EQ(system.renderers().size(), 2u) << "the inactive object's renderer waits";

  // Takes a baseline after some frames at the controller's initial Speed. Later checks compare
  // phases with each other, so no particular phase value is assumed.
  engine.frames(10);
  const float standing = body->pose()->gaitPhase();
  animator->setFloat("Speed", 3.0f);
  engine.frames(30);
  EXPECT_NE(body->pose()->gaitPhase(), standing);
  // Speed turns the gait without starting an action, since the state machine is still in Idle.
  EXPECT_EQ(body->poseAction(), "None");

  animator->setTrigger("Howl");
  engine.frames(20);
  EXPECT_EQ(animator->currentStateName(), "Howling");
  // The pose action is "Howl" although the state is called "Howling", so the renderer does not
  // simply hand on the state's name.
  EXPECT_EQ(body->poseAction(), "Howl");

  // No state belongs to Eating. Once the howl has ended the machine is back in Idle, so the action
  // shown here has to come from the bool parameter itself.
  animator->setBool("Eating", true);
  engine.frames(150);  // the howl ends, eating shows
  EXPECT_EQ(body->poseAction(), "Eat");

  // Paused game time freezes the stride.
  engine.time().timeScale = 0;
  // Speed is still 3, so a standing phase can be explained by the stopped clock alone.
  const float phase = body->pose()->gaitPhase();
  engine.frames(10);
  EXPECT_EQ(body->pose()->gaitPhase(), phase);
  engine.time().timeScale = 1;

  // Eating is still true at this point, so the check also shows that death takes precedence over
  // eating.
  animator->setTrigger("death");
  engine.frames(60);
  EXPECT_EQ(body->poseAction(), "Dead");
}

// The animator found above a model is remembered; moving the model under another parent, adding
// an animator above it or destroying the one it had must be seen at once.
TEST_F(ModelScene, TheAnimatorLookupFollowsTheHierarchy) {
  // Plain stands at the scene root. The speed set on the Player's animator must not reach it,
  // because that animator is not above it.
  ModelRenderer* plain = engine.world().find("/Plain")->getComponent<ModelRenderer>();
  animator->setFloat("Speed", 4.0f);
  engine.frames(20);
  const float still = plain->pose()->gaitPhase();
  EXPECT_EQ(still, 0.0f) << "no animator: the gait stands";

  // Twenty frames have already passed with no animator found, so a remembered "none" has to be
  // dropped when the parent changes.
  plain->transform().setParent(&animator->transform());
  engine.frames(10);
  EXPECT_NE(plain->pose()->gaitPhase(), still) << "reparented under the running animator";

  GameObject& herd = engine.world().createObject("Herd");
  ModelRenderer* calf = herd.addComponent<ModelRenderer>();
  calf->model = "cat";
  // These frames run before the animator exists, so the calf's first lookup finds nothing. The
  // animator then goes on the same object as the renderer, which shows that the search includes
  // the renderer's own object.
  engine.frames(5);
  Animator* late = herd.addComponent<Animator>();
  late->controller = "pose_test";
  engine.frames(2);
  late->setTrigger("Howl");
  engine.frames(30);
  EXPECT_EQ(calf->poseAction(), "Howl") << "an animator added after the first lookup";

  // The fixture's `animator` pointer dangles from here on; the rest of the test reads only `body`.
  engine.world().destroy(*animator);
  engine.frames(120);  // without its speed the stride settles and the gait stops turning
  // The stride may settle at any phase, so two samples ten frames apart are compared instead of
  // expecting zero.
  const float phase = body->pose()->gaitPhase();
  engine.frames(10);
  EXPECT_EQ(body->pose()->gaitPhase(), phase) << "the destroyed animator no longer drives it";
}

TEST_F(ModelScene, ColourOverridesComeFromData) {
  // No frame has run yet, so a model named in scene data is already available once the load
  // returns.
  const auto model = body->modelData();
  ASSERT_NE(model, nullptr);
  const int coat = model->findRole(PartRole::Body);
  ASSERT_TRUE(body->color.has_value());
  // The data gives three numbers, [1, 1, 1], and the colour comes out with alpha 1. The part is
  // found by its role, so the test does not depend on the order of parts in cat.json.
  EXPECT_EQ(model->partColor(coat, body->color), (Color{1, 1, 1, 1}));
  auto* plain = engine.world().find("/Plain")->getComponent<ModelRenderer>();
  EXPECT_FALSE(plain->color.has_value());

  EXPECT_THROW(test::loadScene(engine, R"({"objects": [
      {"name": "Bad", "components": [{"type": "ModelRenderer", "model": "cat", "color": "orange"}]}]})"),
               DataError);
}

TEST_F(ModelScene, BadModelNamesInASceneAreRefusedAtLoad) {
  // The second name would lead back to the existing cat.json if it were joined to the models
  // folder, so it has to be refused for its form and not for a missing file.
  for (const char* name : {"unicorn", "../models/cat"}) {
    try {
      test::loadScene(engine,
                      std::string(R"({"objects": [{"name": "M", "components": [{"type": "ModelRenderer", "model": ")") +
                          name + R"("}]}]})");
      ADD_FAILURE() << name << " accepted";
    } catch (const DataError& e) {
      // The place is a path into the scene data: first object, first component, its model field.
      EXPECT_EQ(e.place(), "/objects/0/components/0/model");
    }
  }
}

TEST_F(ModelScene, BadModelNamesSetLaterAreLoggedAndDrawNothing) {
  // A renderer without a model name loads without error. The bad names are assigned from code
  // afterwards, which goes round the check made at load.
  test::loadScene(engine, R"({"objects": [
      {"name": "Missing", "components": [{"type": "ModelRenderer"}]},
      {"name": "Escape", "components": [{"type": "ModelRenderer"}]}]})");
  engine.world().find("/Missing")->getComponent<ModelRenderer>()->model = "unicorn";
  engine.world().find("/Escape")->getComponent<ModelRenderer>()->model = "../models/cat";
  engine.frames(3);
  auto* missing = engine.world().find("/Missing")->getComponent<ModelRenderer>();
  auto* escape = engine.world().find("/Escape")->getComponent<ModelRenderer>();
  EXPECT_EQ(missing->modelData(), nullptr);
  EXPECT_EQ(escape->modelData(), nullptr);
  EXPECT_TRUE(missing->partMatrices().empty());
  // Three frames have run with the bad name in place, so a count of one means the failure is
  // remembered between frames.
  EXPECT_EQ(engine.log().count("model 'unicorn' cannot be loaded"), 1u) << "logged once, not every frame";
  EXPECT_TRUE(engine.log().contains("not a path"));

  // Naming a real model later loads it.
  missing->model = "cat";
  // The remembered failure belongs to the name, not to the component: one frame after the name
  // changes, the model is there.
  engine.frame();
  EXPECT_NE(missing->modelData(), nullptr);
}

}  // namespace
}  // namespace prowl
