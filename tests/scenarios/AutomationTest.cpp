// The automation protocol against the real executable, and its command line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/ProwlProcess.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

using nlohmann::json;

// Starts the built game as a child process, talks to it over the automation protocol and checks
// its answers, exit codes and error text; one test sweeps wrong field types through an in-process
// Automation instead. Each launch is given a data folder named after a tag and the process id,
// with leftovers removed, so preferences from an earlier run cannot change the result. The
// start-flow test deliberately gives one folder to two launches, because it checks what the first
// leaves for the second.
std::string freshDir(const std::string& tag) {
  auto d = std::filesystem::temp_directory_path() / ("prowl-auto-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d.string();
}

TEST(AutomationTest, RoundTripAndMalformedRequestsNeverStopTheGame) {
  test::ProwlProcess p({"--headless", "--automation", "--data-dir", freshDir("rt"), "--scene", "Splash"});
  json scene = p.request({{"op", "scene"}});
  ASSERT_EQ(scene["ok"], true) << scene.dump();
  EXPECT_EQ(scene["name"], "Splash");
  EXPECT_EQ(scene["buildIndex"], 1);

  json step = p.request({{"op", "step"}, {"frames", 3}});
  EXPECT_EQ(step["ok"], true);
  // Frames are counted from launch, so three steps give frame 3.
  EXPECT_EQ(step["frame"], 3);
  json run = p.request({{"op", "run"}, {"seconds", 0.5}});
  // Half a second at 60 frames a second is 30 frames, on top of the 3 already stepped.
  EXPECT_EQ(run["frame"], 33);
  EXPECT_NEAR(run["unscaledTime"].get<double>(), 33.0 / 60.0, 1e-6);

  EXPECT_EQ(json::parse(p.requestLine("this is not json"))["ok"], false);
  // An unknown op, no op at all, a missing object, an object that does not exist, a negative
  // count, and a scene name that tries to climb out of its folder.
  for (const json& bad :
       {json{{"op", "fly"}}, json{{"frames", 2}}, json{{"op", "object"}}, json{{"op", "object"}, {"object", "/Nope"}},
        json{{"op", "step"}, {"frames", -1}}, json{{"op", "load"}, {"scene", "../../etc/passwd"}}}) {
    json a = p.request(bad);
    EXPECT_EQ(a["ok"], false) << bad.dump();
    EXPECT_TRUE(a["error"].is_string());
  }

  // A normal request after all the refusals shows that the session is still usable.
  json obj = p.request({{"op", "object"}, {"object", "/Splash"}});
  EXPECT_EQ(obj["ok"], true) << obj.dump();
  EXPECT_EQ(obj["activeSelf"], true);
  EXPECT_TRUE(obj["components"].is_array());

  json load = p.request({{"op", "load"}, {"scene", "MainMenu"}});
  EXPECT_EQ(load["ok"], true);
  // The new scene is looked for only after a frame has been stepped, not straight after the load
  // is answered.
  p.request({{"op", "step"}, {"frames", 1}});
  EXPECT_EQ(p.request({{"op", "scene"}})["name"], "MainMenu");
  EXPECT_EQ(p.request({{"op", "setpref"}, {"key", "TotalEarning"}, {"int", 250}})["ok"], true);
  EXPECT_EQ(p.request({{"op", "setpref"}, {"key", "Sound"}, {"float", 0.5}})["ok"], true);
  // Has neither an int nor a float, so there is no value to store.
  EXPECT_EQ(p.request({{"op", "setpref"}, {"key", "x"}})["ok"], false);
  json prefs = p.request({{"op", "prefs"}});
  // The type is kept beside the value, so 250 stays an int and is not read back as a float.
  EXPECT_EQ(prefs["values"]["TotalEarning"], (json{{"type", "int"}, {"value", 250}}));
  EXPECT_EQ(prefs["values"]["Sound"]["type"], "float");
  EXPECT_EQ(p.request({{"op", "quit"}})["ok"], true);
  EXPECT_EQ(p.wait(), 0);
}

// In-process: every field of every core request given the wrong type is answered, never thrown.
TEST(AutomationInProcessTest, WrongFieldTypesAreAnsweredAndAnswersAreAlwaysJson) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  test::loadScene(engine, R"({"objects":[{"name":"A"}]})");
  Automation automation(engine);
  // Some of these are right for some fields, such as "x" for a name, so the sweep asks for a
  // well-formed answer and not for a refusal.
  const std::vector<json> wrong = {nullptr, true, 1.5, -7, 99999999999, "x", json::array(), json::object()};
  const std::vector<std::string> keys = {"frames", "seconds", "object", "component", "method", "args",
                                         "field",  "value",   "tag",    "name",      "scene",  "since",
                                         "key",    "int",     "float",  "action"};
  // 20 ops, 16 keys and 8 values make 2560 combinations, less the few skipped below.
  for (const char* op : {"step", "run",  "call",   "get",   "set",    "object", "find",  "scene",   "load", "log",
                         "key",  "axis", "button", "click", "slider", "text",   "prefs", "setpref", "anim", "sounds"})
    for (const std::string& key : keys)
      for (const json& v : wrong) {
        // Starts from a request with usable fields and replaces or adds one key, so each round
        // tests a single odd value.
        json req = {{"op", op}, {"object", "/A"}, {"component", "Transform"}, {"field", "position"}};
        req[key] = v;
        // Of the whole numbers in the list, -7 is still sent as frames and 99999999999 is skipped.
        if (req.contains("frames") && req["frames"].is_number_integer() && req["frames"].get<long>() > 100)
          continue;  // large counts are valid requests that only take time
        const std::string line = automation.handleLine(req.dump());
        json answer;
        ASSERT_NO_THROW(answer = json::parse(line)) << req.dump();
        ASSERT_TRUE(answer.contains("ok")) << req.dump();
        if (answer["ok"] == false) {
          EXPECT_TRUE(answer["error"].is_string()) << req.dump();
        }
      }
  // Text the game made may be cut inside a character; the answer is still one line of JSON.
  automation.addOp("cut", [](const json&) { return json{{"text", std::string("caf\xc3")}}; });
  // The byte 0xC3 opens a two-byte UTF-8 character and nothing follows it. The JSON library's
  // dump() throws on such text by default, so the answer has to be written in a way that tolerates
  // it.
  json cut;
  ASSERT_NO_THROW(cut = json::parse(automation.handleLine(R"({"op":"cut"})")));
  EXPECT_EQ(cut["ok"], true);
}

TEST(CommandLineTest, UsageErrorsAndBadDataExitWithStatusTwo) {
  std::string err;
  EXPECT_EQ(test::runProwl({"--no-such-option"}, &err), 2);
  EXPECT_NE(err.find("--headless"), std::string::npos) << "usage is printed";
  EXPECT_EQ(
      test::runProwl({"--headless", "--frames", "2", "--data-dir", freshDir("cl"), "--scene", "NoSuchScene"}, &err), 2);
  EXPECT_NE(err.find("NoSuchScene"), std::string::npos) << err;
  EXPECT_EQ(test::runProwl({"--version"}), 0);
  // Without --automation the frame limit is what ends the run, and that counts as success.
  EXPECT_EQ(test::runProwl({"--headless", "--frames", "5", "--data-dir", freshDir("ok")}), 0);
}

}  // namespace
}  // namespace prowl

namespace prowl {
namespace {

TEST(StartFlowTest, TermsOnFirstLaunchOnlyThenTheSplash) {
  // Shared by both launches below; calling freshDir again would wipe what the first one saved.
  const std::string data = freshDir("start");
  {
    test::ProwlProcess p({"--headless", "--automation", "--data-dir", data});
    p.request({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(p.request({{"op", "scene"}})["name"], "Start");
    EXPECT_EQ(p.request({{"op", "object"}, {"object", "/ConsentUI/TermsDialog"}})["activeInHierarchy"], true);
    // Already 1 while the dialog is open, before Accept is clicked.
    EXPECT_EQ(p.request({{"op", "prefs"}})["values"]["GDPRShown"]["value"], 1);
    EXPECT_EQ(p.request({{"op", "click"}, {"object", "/ConsentUI/TermsDialog/Accept"}})["ok"], true);
    p.request({{"op", "step"}, {"frames", 2}});
    EXPECT_EQ(p.request({{"op", "scene"}})["name"], "Splash");
    json log = p.request({{"op", "log"}});
    ASSERT_FALSE(log["lines"].empty());
    EXPECT_EQ(log["lines"][0]["text"], "Accepted Terms of Service");
    p.request({{"op", "quit"}});
    // Waits for the first process to end before the second opens the same data folder.
    EXPECT_EQ(p.wait(), 0);
  }
  // A later launch skips the dialog: the facade's first frame already asks for the splash.
  test::ProwlProcess again({"--headless", "--automation", "--data-dir", data});
  again.request({{"op", "step"}, {"frames", 1}});
  EXPECT_EQ(again.request({{"op", "scene"}})["name"], "Splash");
}

}  // namespace
}  // namespace prowl
