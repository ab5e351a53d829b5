// Every automation request answered with success on a small scene, and the hostile requests that
// must be refused with an answer (numbers out of range, deep nesting, long steps, bad paths).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/DataLimits.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

using nlohmann::json;

// Sends JSON requests to an Automation that lives in the same process as its engine, then checks
// both the answers and what changed in the engine. The fixture loads one small scene for each
// test, and most requests aim at the Tracker on /Hunter, whose fields cover a number, an object, a
// component, a list and this nested record. Requests that should succeed go through ok(), and
// those that should be refused go through ask(), which leaves the verdict to the test. Screenshot
// paths are checked at the end without an engine.
struct Leash {
  std::string label;
  Ref<GameObject> to;
  static void describe(RecordBuilder<Leash>& r) {
    r.field("label", &Leash::label);
    r.field("to", &Leash::to);
  }
};

// A component with references in every shape and a static, as game types have them.
class Tracker : public Behaviour {
 public:
  // Shared by the whole process and not rebuilt with the fixture, so a test that writes it has to
  // put 3 back.
  static inline int herdSize = 3;
  static void describe(TypeBuilder<Tracker>& t) {
    t.name("Tracker");
    t.field("count", &Tracker::count);
    t.field("target", &Tracker::target);
    t.field("buddy", &Tracker::buddy);
    t.field("spots", &Tracker::spots);
    t.field("leash", &Tracker::leash);
    t.staticField("herdSize", &Tracker::herdSize);
    // Returns the new total, so the answer to a call shows both that the op ran and what it left
    // in count.
    t.op("Add", [](Tracker& self, int n) {
      self.count += n;
      return self.count;
    });
  }
  int count = 0;
  Ref<GameObject> target;
  Ref<Tracker> buddy;
  std::vector<Ref<Transform>> spots;
  Leash leash;
};

class AutomationOps : public ::testing::Test {
 protected:
  // Tracker has to be registered before the scene loads, because the scene names it as a component
  // type.
  void SetUp() override {
    installEngineModules(engine);
    engine.types().add<Tracker>();
    // The tests rely on these details: /Hunter starts with count 2, the Tracker on /Prey leaves
    // its references unset, and playOnAwake is off so that no sound is logged before a test plays
    // one.
    test::loadScene(engine, R"({"objects":[
      {"name":"Hunter","components":[{"type":"Tracker","count":2,"target":"#/Prey","buddy":"#/Prey:Tracker",
                                      "spots":["#/Prey","#/Hunter"],"leash":{"label":"l","to":"#/Prey"}},
                                     {"type":"Animator","controller":"test_prowler"},
                                     {"type":"AudioSource","clip":"coin","playOnAwake":false}]},
      {"name":"Prey","tag":"Animal","components":[{"type":"Tracker"}]},
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Label","components":[{"type":"RectTransform"},{"type":"Text","text":"hello"}]},
        {"name":"Go","components":[{"type":"RectTransform"},{"type":"Image"},
          {"type":"Button","onClick":[{"target":"#/Hunter:Tracker","op":"Add","arg":5}]}]},
        {"name":"Off","active":false,"children":[{"name":"Hidden","components":[{"type":"RectTransform"},
          {"type":"Image"},{"type":"Button","interactable":false}]}]},
        {"name":"Volume","components":[{"type":"RectTransform"},{"type":"Slider"}]}]}]})");
    engine.frame();
  }

  // An answer that is not valid JSON makes the parse throw, which fails the test.
  json ask(const json& request) { return json::parse(automation.handleLine(request.dump())); }
  // Uses EXPECT, so a refused request is reported with its text and the test carries on with the
  // answer it got.
  json ok(const json& request) {
    json answer = ask(request);
    EXPECT_EQ(answer["ok"], true) << request.dump() << " -> " << answer.dump();
    return answer;
  }

  Engine engine{test::testConfig()};
  // Declared after the engine it refers to, so it is built later and destroyed earlier.
  Automation automation{engine};
};

TEST_F(AutomationOps, FieldsAndReferencesAnswerObjectPaths) {
  const auto get = [](const char* field) {
    return json{{"op", "get"}, {"object", "/Hunter"}, {"component", "Tracker"}, {"field", field}};
  };
  EXPECT_EQ(ok(get("count"))["value"], 2);
  EXPECT_EQ(ok(get("target"))["value"], "/Prey");
  // A component reference answers with the path of its object; the component type is not part of
  // the value.
  EXPECT_EQ(ok(get("buddy"))["value"], "/Prey");
  EXPECT_EQ(ok(get("spots"))["value"], json::array({"/Prey", "/Hunter"}));
  EXPECT_EQ(ok(get("leash"))["value"], (json{{"label", "l"}, {"to", "/Prey"}}));
  // This Tracker got no target in the scene, and an unset reference reads as null instead of
  // failing.
  EXPECT_EQ(ok({{"op", "get"}, {"object", "/Prey"}, {"component", "Tracker"}, {"field", "target"}})["value"], nullptr);

  ok({{"op", "set"}, {"object", "/Hunter"}, {"component", "Tracker"}, {"field", "count"}, {"value", 9}});
  EXPECT_EQ(ok(get("count"))["value"], 9);
  // References are written in scene form, with a leading #, but read back as plain paths.
  ok({{"op", "set"}, {"object", "/Hunter"}, {"component", "Tracker"}, {"field", "target"}, {"value", "#/Canvas"}});
  EXPECT_EQ(ok(get("target"))["value"], "/Canvas");
  // Writing null clears the reference.
  ok({{"op", "set"}, {"object", "/Hunter"}, {"component", "Tracker"}, {"field", "target"}, {"value", nullptr}});
  EXPECT_EQ(ok(get("target"))["value"], nullptr);
  // With no component given, the field is looked up on the object itself.
  EXPECT_EQ(ok({{"op", "get"}, {"object", "/Prey"}, {"field", "tag"}})["value"], "Animal");
}

TEST_F(AutomationOps, StaticsAreAddressedByTypeWithoutAnObject) {
  const json herd = {{"op", "get"}, {"component", "Tracker"}, {"field", "herdSize"}};
  EXPECT_EQ(ok(herd)["value"], 3);
  ok({{"op", "set"}, {"component", "Tracker"}, {"field", "herdSize"}, {"value", 8}});
  EXPECT_EQ(Tracker::herdSize, 8);
  EXPECT_EQ(ok(herd)["value"], 8);
  // 4294967296 is 2^32, which would become 0 if cut down to 32 bits. The check after it tells a
  // refusal from a silent change.
  EXPECT_EQ(ask({{"op", "set"}, {"component", "Tracker"}, {"field", "herdSize"}, {"value", 4294967296}})["ok"], false);
  EXPECT_EQ(Tracker::herdSize, 8) << "refused, not wrapped";
  Tracker::herdSize = 3;

  // No object in the scene carries an AudioListener, so this can work only through the type name.
  // 0.25 is exact in binary and survives the trip through float.
  ok({{"op", "set"}, {"component", "AudioListener"}, {"field", "volume"}, {"value", 0.25}});
  EXPECT_FLOAT_EQ(AudioListener::volume(engine), 0.25f);
  EXPECT_FLOAT_EQ(ok({{"op", "get"}, {"component", "AudioListener"}, {"field", "volume"}})["value"].get<float>(),
                  0.25f);
  EXPECT_EQ(ask({{"op", "get"}, {"component", "Tracker"}, {"field", "nope"}})["ok"], false);
}

TEST_F(AutomationOps, CallsFindsAndPlaces) {
  // The scene's count of 2 plus the argument 3 gives 5.
  EXPECT_EQ(
      ok({{"op", "call"}, {"object", "/Hunter"}, {"component", "Tracker"}, {"method", "Add"}, {"args", {3}}})["value"],
      5);
  // The comparison includes the order, which here is that of the scene.
  EXPECT_EQ(ok({{"op", "find"}, {"component", "Tracker"}})["objects"], json::array({"/Hunter", "/Prey"}));
  EXPECT_EQ(ok({{"op", "find"}, {"tag", "Animal"}})["objects"], json::array({"/Prey"}));
  EXPECT_EQ(ok({{"op", "find"}, {"name", "Label"}})["objects"], json::array({"/Canvas/Label"}));

  ok({{"op", "place"}, {"object", "/Prey"}, {"position", {1, 2, 3}}, {"yaw", 90}});
  const json o = ok({{"op", "object"}, {"object", "/Prey"}});
  EXPECT_EQ(o["position"], json::array({1.0, 2.0, 3.0}));
  EXPECT_NEAR(o["eulerAngles"][1].get<double>(), 90.0, 1e-3);
  // 1e300 is a valid double but far above the largest float, about 3.4e38, so it must be refused
  // before it reaches a transform.
  EXPECT_EQ(ask({{"op", "place"}, {"object", "/Prey"}, {"position", {1e300, 0, 0}}})["ok"], false);
}

TEST_F(AutomationOps, ButtonsListEveryButtonWithItsClicks) {
  const json buttons = ok({{"op", "buttons"}})["buttons"];
  // Two, because the button below the inactive object Off is listed as well.
  ASSERT_EQ(buttons.size(), 2u) << buttons.dump();
  // The scene's "#/Hunter:Tracker" comes back split into an object path and a component type.
  EXPECT_EQ(buttons[0],
            (json{{"path", "/Canvas/Go"},
                  {"active", true},
                  {"interactable", true},
                  {"clicks", {{{"target", "/Hunter"}, {"component", "Tracker"}, {"op", "Add"}, {"arg", 5}}}}}));
  EXPECT_EQ(buttons[1]["path"], "/Canvas/Off/Hidden");
  EXPECT_EQ(buttons[1]["active"], false) << "active in the hierarchy, not only itself";
  EXPECT_EQ(buttons[1]["interactable"], false);
  // A button without onClick answers an empty list, so a client can loop over it without a null
  // check.
  EXPECT_EQ(buttons[1]["clicks"], json::array());
}

TEST_F(AutomationOps, InputWidgetsAnimationAndSoundsAnswer) {
  ok({{"op", "key"}, {"key", "F"}, {"action", "down"}});
  ok({{"op", "axis"}, {"name", "Horizontal"}, {"value", 0.5}});
  ok({{"op", "button"}, {"name", "Jump"}, {"action", "tap"}});
  ok({{"op", "click"}, {"object", "/Canvas/Go"}});
  // 2 from the scene plus the click's argument 5. No frame is stepped in between, so the click
  // runs its list before it answers.
  EXPECT_EQ(engine.world().find("/Hunter")->getComponent<Tracker>()->count, 7) << "the click list ran";
  ok({{"op", "slider"}, {"object", "/Canvas/Volume"}, {"value", 0.75}});
  EXPECT_FLOAT_EQ(
      ok({{"op", "get"}, {"object", "/Canvas/Volume"}, {"component", "Slider"}, {"field", "value"}})["value"]
          .get<float>(),
      0.75f);
  EXPECT_EQ(ok({{"op", "text"}, {"object", "/Canvas/Label"}})["text"], "hello");

  const json anim = ok({{"op", "anim"}, {"object", "/Hunter"}});
  EXPECT_FALSE(anim["state"].get<std::string>().empty());
  EXPECT_TRUE(anim["params"].is_object() && !anim["params"].empty()) << anim.dump();

  // Played directly on the component, since the sounds request only reports what was played.
  engine.world().find("/Hunter")->getComponent<AudioSource>()->playOneShot("coin");
  const json sounds = ok({{"op", "sounds"}});
  ASSERT_EQ(sounds["plays"].size(), 1u) << sounds.dump();
  EXPECT_EQ(sounds["plays"][0]["clip"], "coin");
  EXPECT_EQ(sounds["plays"][0]["source"], "/Hunter");
  // Handing next back as since asks for plays after those already seen, and there are none.
  EXPECT_EQ(ok({{"op", "sounds"}, {"since", sounds["next"]}})["plays"], json::array());
}

TEST_F(AutomationOps, HostileRequestsAreAnsweredNotObeyed) {
  // Numbers beyond a double, nesting beyond the limit: an answer, and the session goes on.
  EXPECT_EQ(json::parse(automation.handleLine(R"({"op":"step","frames":1e400})"))["ok"], false);
  std::string deep = R"({"op":"call","object":"/Hunter","component":"Tracker","method":"Add","args":)";
  // The brackets balance, so the text is well-formed JSON and its depth is the one reason to
  // refuse it.
  deep += std::string(100000, '[') + std::string(100000, ']') + "}";
  const json refused = json::parse(automation.handleLine(deep));
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused["error"].get<std::string>().find("nested at most 64"), std::string::npos) << refused.dump();

  // Long steps are refused above the cap at once; whole numbers past their range are never wrapped.
  const long frame = engine.time().frameCount;
  // One above the cap is the smallest count that must be refused.
  EXPECT_EQ(ask({{"op", "step"}, {"frames", limits::kMaxFramesPerRequest + 1}})["ok"], false);
  // At 60 frames a second this would be 600 million frames.
  EXPECT_EQ(ask({{"op", "run"}, {"seconds", 1e7}})["ok"], false);
  // An unchanged frame count shows that the refused requests did not step part of the way first.
  EXPECT_EQ(engine.time().frameCount, frame);
  EXPECT_EQ(ask({{"op", "load"}, {"scene", 4294967296}})["ok"], false);
  // This is 2^32 + 5, which would be stored as a harmless-looking 5 if it wrapped.
  EXPECT_EQ(ask({{"op", "setpref"}, {"key", "k"}, {"int", 4294967301}})["ok"], false);
  // Negative values are within range, so the range check must not turn them away.
  ok({{"op", "setpref"}, {"key", "k"}, {"int", -5}});
  EXPECT_EQ(ok({{"op", "prefs"}})["values"]["k"]["value"], -5);
  // Fits an unsigned 32-bit number but not an int, where it would wrap to -1294967296.
  EXPECT_EQ(ask({{"op", "set"},
                 {"object", "/Hunter"},
                 {"component", "Tracker"},
                 {"field", "count"},
                 {"value", 3000000000}})["ok"],
            false);
}

TEST(ScreenshotPath, OnlyAPngInAnExistingFolderWithoutNulBytes) {
  const auto dir = std::filesystem::temp_directory_path();
  const auto path = [](const std::string& p) { return Automation::screenshotPath(json{{"path", p}}); };
  EXPECT_EQ(path((dir / "shot.png").string()), dir / "shot.png");
  // A bare file name has no parent folder to look up and must still be accepted.
  EXPECT_EQ(path("shot.png"), std::filesystem::path("shot.png"));
  // In order: a wrong extension, a missing folder, no extension, a name that is nothing but ".png"
  // (which std::filesystem treats as having no extension), a NUL in the middle, and a lone NUL. C
  // file calls stop at a NUL, so the fifth would be opened as a.png.
  for (const std::string& bad :
       {(dir / "shot.txt").string(), (dir / "no/such/folder/shot.png").string(), (dir / "shot").string(),
        dir.string() + "/.png", (dir / "a.png").string() + '\0' + ".sh", std::string(1, '\0')})
    EXPECT_THROW(path(bad), AutomationError) << bad;
  // A value of the wrong type has to raise the same error type as a bad path.
  EXPECT_THROW(Automation::screenshotPath(json{{"path", 3}}), AutomationError);
}

}  // namespace
}  // namespace prowl
