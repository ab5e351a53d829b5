// The cut-scene: the scripted run to its target with the running pose dropped on arrival, and the
// timeline that fires its cues, shows and hides its objects, runs game time and can be skipped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Text.h"
#include "game/GameSetup.h"
#include "game/ai/CutSceneTimeline.h"
#include "tests/support/TestSupport.h"

namespace prowl::test {
namespace {

// A runner on a navigation mesh, its target, and a timeline whose one cue starts the run.
std::string cutScene(glm::vec3 targetAt, float agentStoppingDistance, bool playHeadless) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects":[
    {"name":"Ground","layer":"Ground","position":[0,-0.5,0],"components":[{"type":"BoxCollider","size":[80,1,80]}]},
    {"name":"NavMesh","components":[{"type":"NavMeshSettings","walkableLayers":["Ground"],"agentRadius":0.5,
      "agentHeight":1.6,"agentMaxClimb":0.5,"agentMaxSlope":38,"cellSize":0.3,"cellHeight":0.2}]},
    {"name":"Runner","components":[{"type":"NavMeshAgent","speed":1,"acceleration":30,"radius":0.4,"height":1.2},
      {"type":"Animator","controller":"cutscene_run"}]},
    {"name":"Target"},
    {"name":"CutCamera","active":false},
    {"name":"Director","components":[
      {"type":"TigerMovementCutScene","player":"#/Runner","target":"#/Target"},
      {"type":"CutSceneTimeline","duration":6,"shownWhilePlaying":["#/CutCamera"],"hiddenWhilePlaying":["#/Panel"],
       "cues":[{"time":0.5,"call":[{"target":"#/Director:TigerMovementCutScene","op":"StartRuning"}]}]}]},
    {"name":"Panel","components":[{"type":"Text"},{"type":"TypeWriterTextEffects","fullText":"Hunt","delay":0.05}]}]})");
  for (auto& o : doc["objects"]) {
    if (o["name"] == "Target") o["position"] = {targetAt.x, targetAt.y, targetAt.z};
    if (o["name"] == "Runner") o["components"][0]["stoppingDistance"] = agentStoppingDistance;
    if (o["name"] == "Director") o["components"][1]["playHeadless"] = playHeadless;
  }
  return doc.dump();
}

class CutSceneTest : public ::testing::Test {
 protected:
  CutSceneTest() : engine(testConfig()) {
    installEngineModules(engine);
    installGame(engine);
  }
  void load(glm::vec3 targetAt, float agentStoppingDistance = 0, bool playHeadless = true) {
    loadScene(engine, cutScene(targetAt, agentStoppingDistance, playHeadless));
    runner = engine.world().find("/Runner");
    timeline = engine.world().find("/Director")->getComponent<CutSceneTimeline>();
    anim = runner->getComponent<Animator>();
    agent = runner->getComponent<NavMeshAgent>();
  }
  bool running() { return anim->getBool("Run"); }
  bool active(const char* path) { return engine.world().find(path)->activeSelf(); }

  Engine engine;
  GameObject* runner = nullptr;
  CutSceneTimeline* timeline = nullptr;
  Animator* anim = nullptr;
  NavMeshAgent* agent = nullptr;
};

TEST_F(CutSceneTest, TheCueSendsTheRunnerAtSevenMetresASecondAndArrivalDropsTheRun) {
  load({20, 0, 0});
  engine.frame();
  engine.run(0.6f);  // past the cue
  ASSERT_TRUE(running());
  EXPECT_FLOAT_EQ(agent->speed, 7);
  EXPECT_FLOAT_EQ(agent->stoppingDistance, 1);
  engine.world().find("/Target")->transform().setPosition({-20, 0, 0});  // not followed
  engine.run(1.5f);
  EXPECT_TRUE(running());
  EXPECT_GT(runner->transform().position().x, 6.0f);
  engine.run(2.5f);
  EXPECT_FALSE(running());
  const float shortOfTarget = 20 - runner->transform().position().x;
  EXPECT_GT(shortOfTarget, 0.0f);
  EXPECT_LT(shortOfTarget, 1.1f);
}

TEST_F(CutSceneTest, ATargetAlreadyWithinAMetreEndsTheRunAtTheFirstReportBelowIt) {
  load({0.5f, 0, 0});
  engine.frame();
  engine.run(0.4f);  // short of the cue at 0.5 s
  ASSERT_FALSE(running());
  bool sawRun = false;
  for (int i = 0; i < 30 && !sawRun; ++i) {
    sawRun = running();
    if (!sawRun) engine.frame();
  }
  ASSERT_TRUE(sawRun) << "the cue raised the run";
  // The run holds until the agent reports less than a metre to go, and drops at the next frame.
  bool reported = false;
  for (int i = 0; i < 60; ++i) {
    reported = reported || agent->remainingDistance() < 1;
    engine.frame();
    EXPECT_EQ(running(), !reported) << "frame " << i;
  }
  EXPECT_TRUE(reported);
}

TEST_F(CutSceneTest, BeforeAnyCueALargeAgentStoppingDistanceWritesTheRunFalseEveryFrame) {
  load({20, 0, 0}, 5, false);  // the timeline does not play headless
  engine.frame();
  agent->setDestination({2, 0, 0});  // a walk of its own, shorter than its stopping distance
  engine.frame();
  for (int i = 0; i < 30; ++i) {
    anim->setBool("Run", true);
    engine.frame();
    EXPECT_FALSE(running()) << "frame " << i;
  }
}

TEST_F(CutSceneTest, ThePlayingTimelineShowsItsObjectsRunsGameTimeAndRestoresEverythingAtTheEnd) {
  load({20, 0, 0});
  engine.time().timeScale = 0;  // the hunt's set-up holds game time
  engine.frame();
  EXPECT_TRUE(timeline->isPlaying());
  EXPECT_TRUE(active("/CutCamera"));
  EXPECT_FALSE(active("/Panel"));
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1);
  engine.run(6.1f);
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_FALSE(active("/CutCamera"));
  EXPECT_TRUE(active("/Panel"));
  EXPECT_FLOAT_EQ(engine.time().timeScale, 0);
}

// The panel is hidden before its own first frame, so it types its text once it is back, not behind the run.
TEST_F(CutSceneTest, APanelHiddenFromTheStartTypesItsTextAfterTheRun) {
  load({20, 0, 0});
  engine.frame();
  ASSERT_TRUE(timeline->isPlaying());
  Text& text = *engine.world().find("/Panel")->getComponent<Text>();
  for (int i = 0; i < 400 && timeline->isPlaying(); ++i) engine.frame();
  ASSERT_TRUE(active("/Panel"));
  EXPECT_EQ(text.text, "") << "nothing typed while hidden";
  engine.run(0.5f);
  EXPECT_EQ(text.text, "Hunt");
}

TEST_F(CutSceneTest, AnyKeySkipsItAndTheCuesNotYetReachedNeverFire) {
  load({20, 0, 0});
  engine.frame();
  ASSERT_TRUE(timeline->isPlaying());
  ASSERT_FALSE(engine.require<InputSystem>().input().injectKey("Escape", "tap"));
  engine.frame();
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_TRUE(active("/Panel"));
  engine.run(1.0f);
  EXPECT_FALSE(running());
}

TEST_F(CutSceneTest, HeadlessItDoesNotPlayUnlessAskedAndWithASeenKeyItPlaysOnce) {
  load({20, 0, 0}, 0, false);
  engine.frame();
  EXPECT_FALSE(timeline->isPlaying());
  EXPECT_TRUE(active("/Panel"));

  Store& store = engine.require<StoreSystem>().store();
  for (int run = 0; run < 2; ++run) {
    load({20, 0, 0});
    timeline->seenKey = "IntroSeen";
    engine.frame();
    EXPECT_EQ(timeline->isPlaying(), run == 0) << "run " << run;
    EXPECT_EQ(store.getInt("IntroSeen"), 1);
  }
}

}  // namespace
}  // namespace prowl::test
