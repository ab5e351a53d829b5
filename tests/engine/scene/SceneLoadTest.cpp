// Scene files: references, templates, bindings, instantiation, and refused data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/scene/Binding.h"
#include "engine/scene/JsonReader.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TypeBuilder.h"
#include "tests/support/TestSupport.h"

namespace prowl {

enum class Mood { Calm, Angry };
// Stands outside the unnamed namespace below, because a template may be specialised only in a
// namespace that encloses it.
template <>
struct EnumTraits<Mood> {
  // Scene files write these names, and a refused value is answered with the same list, "one of
  // Calm, Angry".
  static constexpr std::pair<Mood, std::string_view> values[] = {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}};
};

namespace {

// A record with references of its own, one of them inside a list, so the tests can follow
// references below the top level of a component.
struct Spot {
  std::string label;
  Ref<Transform> where;
  std::vector<Ref<GameObject>> members;
  static void describe(RecordBuilder<Spot>& r) {
    r.field("label", &Spot::label);
    r.field("where", &Spot::where);
    r.field("members", &Spot::members);
  }
};

// The fixture component for most tests here: plain values, an enum, references, a list of records,
// a colour, an event and a template, next to one state field and two operations.
class Holder : public Behaviour {
 public:
  static void describe(TypeBuilder<Holder>& t) {
    t.name("Holder");
    t.field("count", &Holder::count);
    t.field("speed", &Holder::speed);
    t.field("mood", &Holder::mood);
    t.field("target", &Holder::target);
    t.field("peer", &Holder::peer);
    t.field("spots", &Holder::spots);
    t.field("tint", &Holder::tint);
    t.field("onPoke", &Holder::onPoke);
    t.field("thing", &Holder::thing);
    // Registered as state, not as a field: a scene file that sets it is refused, and a copy made
    // with instantiate starts again from 7.
    t.state("_hidden", &Holder::_hidden);
    // Takes a number, so a binding to it must carry an "arg"; one without it is refused. Reset is
    // bound without one.
    t.op("Add", &Holder::Add);
    t.op("Reset", &Holder::Reset);
  }
  int count = 3;
  float speed = 2.5f;
  Mood mood = Mood::Calm;
  Ref<GameObject> target;
  Ref<Holder> peer;
  std::vector<Spot> spots;
  Color tint;
  Event<> onPoke;
  Prefab thing;
  int _hidden = 7;
  void Add(int n) { count += n; }
  void Reset() { count = 0; }
};

struct Gait {
  float stride = 1.25f;
  int beats = 4;
  static void describe(RecordBuilder<Gait>& r) {
    r.field("stride", &Gait::stride);
    r.field("beats", &Gait::beats);
  }
};

// Fields described without a default keep their in-class initialisers.
class Pacer : public Behaviour {
 public:
  static void describe(TypeBuilder<Pacer>& t) {
    t.name("Pacer");
    t.field("laps", &Pacer::laps);
    t.field("pace", &Pacer::pace);
    t.field("gaits", &Pacer::gaits);
    t.state("_lap", &Pacer::_lap);
  }
  int laps = 3;
  float pace = 2.5f;
  std::vector<Gait> gaits;
  int _lap = -1;
};

// A field takes no default argument: the in-class initialiser is the only default.
template <class B>
concept FieldTakesDefault = requires(B& b) {
  b.field("count", &Holder::count, 3);
};
// A requires expression turns false when the call in it does not compile, so the missing overload
// can be tested without breaking the build.
template <class B>
concept StateTakesDefault = requires(B& b) {
  b.state("_hidden", &Holder::_hidden, 7);
};
template <class R>
concept RecordFieldTakesDefault = requires(R& r) {
  r.field("beats", &Gait::beats, 4);
};
// The same calls without the third argument. If these also failed to compile, the negated checks
// below would pass for the wrong reason, such as a misspelt field.
template <class B, class R>
concept TakesFields = requires(B& b, R& r) {
  b.field("count", &Holder::count);
  b.state("_hidden", &Holder::_hidden);
  r.field("beats", &Gait::beats);
};
static_assert(TakesFields<TypeBuilder<Holder>, RecordBuilder<Gait>>);
static_assert(!FieldTakesDefault<TypeBuilder<Holder>> && !StateTakesDefault<TypeBuilder<Holder>> &&
              !RecordFieldTakesDefault<RecordBuilder<Gait>>);

class SceneLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Types have to be registered before a scene names them, or the scene is refused as holding an
    // unknown component type.
    engine.types().add<Holder>();
    engine.types().add<Pacer>();
  }
  // Dereferences both lookups unchecked, so the path must exist and its object must carry a
  // Holder.
  Holder& holder(const char* path) { return *engine.world().find(path)->getComponent<Holder>(); }
  Engine engine{test::testConfig()};
};

TEST_F(SceneLoadTest, DefaultsThenSceneValuesAndReferences) {
  // A comes first in the file yet points at B and C, so references can be resolved only once the
  // later objects are known. "#/B/C" names an object, "#/B:Holder" a component on one.
  test::loadScene(engine, R"({"objects":[
    {"name":"A","components":[{"type":"Holder","speed":4,"mood":"Angry","target":"#/B/C",
       "peer":"#/B:Holder","tint":"#ff000080",
       "spots":[{"label":"s","where":"#/B/C","members":["#/A","#/B"]}],
       "onPoke":[{"target":"#/B:Holder","op":"Add","arg":5},{"target":"#/B:Holder","op":"Reset"}]}]},
    {"name":"B","components":[{"type":"Holder"}],"children":[{"name":"C","position":[1,2,3]}]}]})");
  Holder& a = holder("/A");
  Holder& b = holder("/B");
  // The scene leaves count out, so the 3 of the in-class initialiser remains.
  EXPECT_EQ(a.count, 3);
  EXPECT_FLOAT_EQ(a.speed, 4);
  EXPECT_EQ(a.mood, Mood::Angry);
  EXPECT_EQ(b.mood, Mood::Calm);
  EXPECT_EQ(a.target.get(), engine.world().find("/B/C"));
  EXPECT_EQ(a.peer.get(), &b);
  // The last two hex digits of "#ff000080" are the alpha: 0x80 is 128 of 255.
  EXPECT_NEAR(a.tint.a, 128.0f / 255.0f, 1e-6);
  ASSERT_EQ(a.spots.size(), 1u);
  // The scene gives an object path, and a reference to a Transform takes that object's transform.
  // C's parent B has no position of its own, so C is at (1, 2, 3).
  EXPECT_EQ(a.spots[0].where->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(a.spots[0].members[1].get(), engine.world().find("/B"));
  // Starting from 10 tells the orders apart: Add 5 then Reset ends at 0, Reset then Add would end
  // at 5.
  b.count = 10;
  a.onPoke.raise(engine.log());
  EXPECT_EQ(b.count, 0);  // Add then Reset, in list order
}

TEST_F(SceneLoadTest, InClassInitialisersAreTheDefaults) {
  test::loadScene(engine, R"({"objects":[
    {"name":"A","components":[{"type":"Pacer","pace":4,"gaits":[{"beats":2},{}]}]}]})");
  const Pacer& p = *engine.world().find("/A")->getComponent<Pacer>();
  EXPECT_EQ(p.laps, 3);
  EXPECT_FLOAT_EQ(p.pace, 4.0f);
  EXPECT_EQ(p._lap, -1);
  // The first entry sets beats alone and the second sets nothing, so the defaults have to be
  // filled in per record and field, not per list.
  ASSERT_EQ(p.gaits.size(), 2u);
  EXPECT_FLOAT_EQ(p.gaits[0].stride, 1.25f);
  EXPECT_EQ(p.gaits[0].beats, 2);
  EXPECT_EQ(p.gaits[1].beats, 4);
}

// Loading adds nothing to the in-class defaults: for the engine's own types and the fixtures above.
TEST_F(SceneLoadTest, EveryTypeLoadsWithTheValuesItIsMadeWith) {
  // Compared with an empty list instead of asking whether it is empty, so a failure prints the
  // fields that differ.
  EXPECT_EQ(test::defaultsThatDiffer(engine), std::vector<std::string>{});
}

// A check that rewrites a value it was not given is a second source of defaults, and is named.
class Rounder : public Behaviour {
 public:
  static void describe(TypeBuilder<Rounder>& t) {
    t.name("Rounder");
    t.field("level", &Rounder::level);
    // Runs on load even though no value for level was given, and raises the 1 to 5.
    t.check([](Rounder& r, const ReadContext&) { r.level = std::max(r.level, 5); });
  }
  int level = 1;
};

// Uses an engine of its own. Registered in the fixture above, Rounder would make the test that
// expects no differences fail.
TEST(TypeDefaultsTest, AValueChangedOnLoadIsNamed) {
  Engine engine{test::testConfig()};
  engine.types().add<Rounder>();
  // Reads as type and field, then the value after loading against the value the object is made
  // with.
  EXPECT_EQ(test::defaultsThatDiffer(engine), std::vector<std::string>{"Rounder.level: 5 vs 1"});
}

TEST_F(SceneLoadTest, InstantiateCopiesValuesAndRemapsInnerReferences) {
  test::loadScene(engine, R"({"objects":[
    {"name":"Outside"},
    {"name":"T","components":[{"type":"Holder","count":9,"target":"#/T/Kid","peer":"#/T/Kid:Holder",
       "spots":[{"label":"s","where":"#/T/Kid","members":["#/T","#/Outside"]}],
       "onPoke":[{"target":"#/T/Kid:Holder","op":"Add","arg":1}]}],
     "children":[{"name":"Kid","components":[{"type":"Holder","target":"#/Outside"}]}]}]})");
  GameObject& original = *engine.world().find("/T");
  GameObject& copy = engine.world().instantiate(original);
  Holder& h = *copy.getComponent<Holder>();
  // The copy's own child. The checks below compare with it to tell a redirected reference from one
  // that still points into the original.
  GameObject* copyKid = &copy.transform().child(0)->gameObject();
  EXPECT_EQ(copy.name(), "T(Clone)");
  EXPECT_EQ(h.count, 9);
  EXPECT_EQ(h.target.get(), copyKid);
  EXPECT_EQ(h.peer.get(), copyKid->getComponent<Holder>());
  // Inside lists, records and bindings too.
  ASSERT_EQ(h.spots.size(), 1u);
  // A reference to a Transform is redirected to the matching transform in the copy, just as those
  // to objects and components are.
  EXPECT_EQ(h.spots[0].where.get(), &copyKid->transform());
  EXPECT_EQ(h.spots[0].members[0].get(), &copy);
  // Within one list, the member inside the copied hierarchy was redirected while this one, outside
  // it, stays.
  EXPECT_EQ(h.spots[0].members[1].get(), engine.world().find("/Outside"));
  ASSERT_EQ(h.onPoke.bound.size(), 1u);
  EXPECT_EQ(h.onPoke.bound[0].target.get(), copyKid->getComponent<Holder>());
  // A reference leaving the copied hierarchy still points at the original target.
  EXPECT_EQ(copyKid->getComponent<Holder>()->target.get(), engine.world().find("/Outside"));
  // State fields are not copied: they start from their defaults.
  holder("/T")._hidden = 99;
  // The original now holds 99, so a 7 in the new copy can come only from the initialiser.
  EXPECT_EQ(engine.world().instantiate(original).getComponent<Holder>()->_hidden, 7);
}

TEST_F(SceneLoadTest, LoadByNameSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
  engine.scenes().setBuildOrder({"One", "Two"});
  test::loadScene(engine, R"({"objects":[{"name":"Keep"},{"name":"Drop"}]})", "One");
  // Keep is the one object marked to outlive the scene it came with, so Drop goes when the next
  // scene arrives.
  engine.world().dontDestroyOnLoad(*engine.world().find("/Keep"));
  // A Ref turns false when its object is gone, so it can still be asked after the switch, when a
  // plain pointer would dangle.
  Ref<GameObject> drop(engine.world().find("/Drop"));
  test::loadScene(engine, R"({"objects":[{"name":"New"}]})", "Two");
  EXPECT_FALSE(drop);
  EXPECT_NE(engine.world().find("/Keep"), nullptr);
  EXPECT_NE(engine.world().find("/New"), nullptr);
  EXPECT_EQ(engine.scenes().activeName(), "Two");
  // The position of "Two" in the build order set above, counted from 0.
  EXPECT_EQ(engine.scenes().activeBuildIndex(), 1);
}

TEST(SceneSwitchTest, AsyncLoadReportsProgressThenSwitchesAtTheEndOfAFrame) {
  EngineConfig config = test::testConfig();
  // The process id keeps test processes that run side by side out of each other's folder.
  config.assetsDir = std::filesystem::temp_directory_path() / ("prowl-assets-" + std::to_string(::getpid()));
  std::filesystem::create_directories(config.assetsDir / "scenes");
  // The order in this list gives the build indices: First is 0 and Second is 1.
  std::ofstream(config.assetsDir / "build.json") << R"({"scenes":["First","Second"]})";
  std::ofstream(config.assetsDir / "scenes/First.json") << R"({"objects":[{"name":"One"},{"name":"Keep"}]})";
  std::ofstream(config.assetsDir / "scenes/Second.json") << R"({"objects":[{"name":"Two"}]})";
  Engine engine(config);
  // loadNow switches at once: the index is checked without a frame in between.
  engine.scenes().loadNow("First");
  EXPECT_EQ(engine.scenes().activeBuildIndex(), 0);
  engine.world().dontDestroyOnLoad(*engine.world().find("/Keep"));

  // Asks by build index, so this is Second.
  auto op = engine.scenes().loadAsync(1);
  EXPECT_FLOAT_EQ(op->progress, 0.0f);
  engine.frame();
  // After one frame the load waits at 0.9 with the old scene still in place. The next frame makes
  // the switch and sets isDone.
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_FALSE(op->isDone);
  EXPECT_NE(engine.world().find("/One"), nullptr);
  engine.frame();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(engine.world().find("/One"), nullptr);
  EXPECT_NE(engine.world().find("/Two"), nullptr);
  EXPECT_NE(engine.world().find("/Keep"), nullptr);
  EXPECT_EQ(engine.scenes().activeName(), "Second");

  // Unlike loadNow, load only notes the request. Second stays active until the frame has run.
  engine.scenes().load("First");
  EXPECT_EQ(engine.scenes().activeName(), "Second");
  engine.frame();
  EXPECT_EQ(engine.scenes().activeName(), "First");
  std::filesystem::remove_all(config.assetsDir);
}

// An assets folder of its own, for files the engine reads by name.
class AssetsTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so dir already has its value here although it
  // is declared further down.
  AssetsTest() {
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "prefabs");
  }
  // The engines that read this folder are locals of the test bodies, so they are gone by the time
  // it is deleted.
  ~AssetsTest() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk when
  // write returns. The file's subfolder must exist already.
  void write(const std::string& file, const std::string& text) { std::ofstream(dir / file) << text; }
  EngineConfig config() {
    EngineConfig c = test::testConfig();
    c.assetsDir = dir;
    return c;
  }
  // Made from the process id and the test's name, so tests in one process get separate folders as
  // well. The name can be asked for because googletest builds the fixture while its test is
  // current.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("prowl-assets-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(AssetsTest, TemplatesThatContainThemselvesAreRefused) {
  // Three ways to close a circle: a template as its own child, two templates that contain each
  // other, and one that reaches itself through a component's field.
  write("prefabs/Loop.json", R"({"object":{"name":"L","children":[{"prefab":"Loop"}]}})");
  write("prefabs/Ping.json", R"({"object":{"name":"P","children":[{"prefab":"Pong"}]}})");
  write("prefabs/Pong.json", R"({"object":{"name":"Q","children":[{"prefab":"Ping"}]}})");
  write("prefabs/Self.json", R"({"object":{"name":"S","components":[{"type":"Holder","thing":"prefab:Self"}]}})");
  Engine engine(config());
  engine.types().add<Holder>();
  struct Case {
    const char* name;
    const char* file;
    const char* place;
  };
  // The error names the file whose reference closes the circle. Loading Ping opens Pong, and Pong
  // asks for Ping again, so the fault is placed in Pong.
  for (const Case& c : {Case{"Loop", "prefabs/Loop.json", "/object/children/0/prefab"},
                        Case{"Ping", "prefabs/Pong.json", "/object/children/0/prefab"},
                        Case{"Self", "prefabs/Self.json", "/object/components/0/thing"}}) {
    try {
      engine.scenes().loader().prefab(c.name);
      ADD_FAILURE() << c.name << " accepted";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), c.file) << e.what();
      EXPECT_EQ(e.place(), c.place) << e.what();
      EXPECT_NE(std::string(e.expected()).find("does not contain itself"), std::string::npos) << e.what();
    }
  }
  // Refused templates leave nothing behind, and a good one still loads.
  EXPECT_EQ(engine.world().objectCount(), 0u);
  // Written after the refusals, so it also shows that a failed load does not block later ones.
  // Fine contains Leaf as a nested template, which is allowed because no circle arises.
  write("prefabs/Fine.json", R"({"object":{"name":"F","children":[{"prefab":"Leaf"}]}})");
  write("prefabs/Leaf.json", R"({"object":{"name":"Leaf"}})");
  EXPECT_EQ(engine.scenes().loader().prefab("Fine").transform().childCount(), 1u);
}

TEST_F(AssetsTest, AsyncLoadOfAMissingSceneFailsOnceAndTheGameGoesOn) {
  write("scenes/Here.json", R"({"objects":[{"name":"Stay"}]})");
  Engine engine(config());
  engine.scenes().loadNow("Here");
  // Asking for a missing scene does not throw here; the error comes out of the frame that tries to
  // load it.
  auto op = engine.scenes().loadAsync("Gone");
  EXPECT_THROW(engine.frame(), DataError);
  // The failed request is dropped with its error. If it stayed, the following frames would throw
  // again.
  EXPECT_NO_THROW(engine.frames(3));
  // The operation of a failed load does not become done, so code that waits on isDone alone would
  // wait forever.
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(engine.scenes().activeName(), "Here");
  EXPECT_NE(engine.world().find("/Stay"), nullptr);
}

// One refused scene: name becomes the test's name, place is the exact path to the fault inside the
// JSON, and expected is a part of the message.
struct BadCase {
  const char* name;
  const char* json;
  const char* place;
  const char* expected;
};

// SceneLoadTest is already a googletest fixture, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BadSceneTest : public SceneLoadTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSceneTest, IsRefusedWithPlaceAndExpectationAndLeavesNothing) {
  const BadCase& c = GetParam();
  test::loadScene(engine, R"({"objects":[{"name":"Before"}]})", "Before");
  try {
    // Parsed here and handed over as a document, so it does not pass through JsonReader. The
    // faults have to be found by the loader itself.
    engine.scenes().loadInline(nlohmann::json::parse(c.json), "Bad");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(e.place(), c.place) << e.what();
    EXPECT_NE(std::string(e.expected()).find(c.expected), std::string::npos) << e.what();
    // The name given to loadInline is reported as if it were a scene file, although no such file
    // exists.
    EXPECT_EQ(e.file(), "scenes/Bad.json");
  }
  // Nothing half-loaded: no object of the bad file exists.
  EXPECT_EQ(engine.world().find("/Partial"), nullptr);
}

// Several values sit just past a limit. A layer of 4294967296 is 2 to the 32nd, which would become
// 0, a valid layer, if cut to 32 bits. A count of 2147483648 is one more than an int holds, and
// 1e39 is beyond the largest float, about 3.4e38. In NoName the first object is good and the
// second is not, so the good one must not remain either.
INSTANTIATE_TEST_SUITE_P(
    Table, BadSceneTest,
    ::testing::Values(
        BadCase{"UnknownType", R"({"objects":[{"name":"Partial","components":[{"type":"Nope"}]}]})",
                "/objects/0/components/0/type", "a known component type"},
        BadCase{"UnknownField", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","cnt":1}]}]})",
                "/objects/0/components/0/cnt", "a field of Holder"},
        BadCase{"WrongType", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","count":"x"}]}]})",
                "/objects/0/components/0/count", "a whole number"},
        BadCase{"PrivateField", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","_hidden":1}]}]})",
                "/objects/0/components/0/_hidden", "a serialised field"},
        BadCase{"BadEnum", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","mood":"Sad"}]}]})",
                "/objects/0/components/0/mood", "one of Calm, Angry"},
        BadCase{"Dangling", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","target":"#/Ghost"}]}]})",
                "/objects/0/components/0/target", "existing object"},
        BadCase{"WrongComponentRef",
                R"({"objects":[{"name":"Partial","components":[{"type":"Holder","peer":"#/Partial:Transform"}]}]})",
                "/objects/0/components/0/peer", "matching type"},
        BadCase{
            "BadBindingOp",
            R"({"objects":[{"name":"Partial","components":[{"type":"Holder","onPoke":[{"target":"#/Partial:Holder","op":"Fly"}]}]}]})",
            "/objects/0/components/0/onPoke/0/op", "an operation of the target"},
        BadCase{
            "MissingArg",
            R"({"objects":[{"name":"Partial","components":[{"type":"Holder","onPoke":[{"target":"#/Partial:Holder","op":"Add"}]}]}]})",
            "/objects/0/components/0/onPoke/0/arg", "an argument"},
        BadCase{"UnknownKey", R"({"objects":[{"name":"Partial","colour":1}]})", "/objects/0/colour", "an object key"},
        BadCase{"NoName", R"({"objects":[{"name":"Partial"},{"tag":"x"}]})", "/objects/1/name", "an object name"},
        BadCase{"BadLayer", R"({"objects":[{"name":"Partial","layer":40}]})", "/objects/0/layer", "a layer"},
        BadCase{"LayerThatWouldWrap", R"({"objects":[{"name":"Partial","layer":4294967296}]})", "/objects/0/layer",
                "a layer"},
        BadCase{"CountPastInt",
                R"({"objects":[{"name":"Partial","components":[{"type":"Holder","count":2147483648}]}]})",
                "/objects/0/components/0/count", "a whole number from -2147483648 to 2147483647"},
        BadCase{"SpeedPastFloat", R"({"objects":[{"name":"Partial","components":[{"type":"Holder","speed":1e39}]}]})",
                "/objects/0/components/0/speed", "within the range of a float"},
        BadCase{"ShortVector", R"({"objects":[{"name":"Partial","position":[1,2]}]})", "/objects/0/position",
                "a list of 3 numbers"},
        BadCase{"MissingPrefab",
                R"({"objects":[{"name":"Partial","components":[{"type":"Holder","thing":"prefab:NoSuchThing"}]}]})",
                "/objects/0/components/0/thing", "an existing template"}),
    [](const auto& info) { return std::string(info.param.name); });

// Documents built in code skip the file reader's nesting limit; the loader keeps its own.
TEST_F(SceneLoadTest, ChildrenNestedPastTheLimitAreRefusedNotRecursedInto) {
  nlohmann::json leaf = {{"name", "Leaf"}};
  // Each turn wraps the previous value in a new parent, so the innermost object is made first. The
  // move avoids copying a tree that grows with each turn.
  for (int i = 0; i < 100000; ++i) leaf = {{"name", "Partial"}, {"children", nlohmann::json::array({std::move(leaf)})}};
  try {
    engine.scenes().loadInline({{"objects", nlohmann::json::array({std::move(leaf)})}}, "Deep");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    // The refusal has to come from a depth check on the way down; a loader that recursed through
    // 100000 levels could run out of stack.
    EXPECT_NE(e.expected().find("children nested at most 64 deep"), std::string::npos) << e.what();
  }
  EXPECT_EQ(engine.world().find("/Partial"), nullptr);
}

TEST_F(SceneLoadTest, MalformedJsonNamesLineAndColumn) {
  const auto file = engine.dataDir() / "broken.json";
  // The third line has four spaces, then {"name": with a space after it, which puts the brace
  // where a value was due at column 14.
  std::ofstream(file) << "{\n  \"objects\": [\n    {\"name\": }\n]}";
  try {
    JsonReader::readFile(file);
    FAIL();
  } catch (const DataError& e) {
    EXPECT_EQ(e.place(), "line 3 column 14");
    EXPECT_EQ(e.expected(), "well-formed JSON");
  }
}

}  // namespace
}  // namespace prowl
