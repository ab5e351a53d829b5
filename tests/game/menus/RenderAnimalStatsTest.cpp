// The field guide of the MainMenu scene (one animal at a time with its stats, the player's own cat
// last) and the animal info assets it reads, including the files that are refused.
#include <filesystem>
#include <fstream>

#include "engine/core/DataError.h"
#include "engine/ui/Slider.h"
#include "game/menus/RenderAnimalInfoLibrary.h"
#include "game/menus/RenderAnimalStats.h"
#include "tests/game/menus/MenusFixture.h"

namespace prowl::test {
namespace {

// Opens the guide panel by clicks, as a player would, and reads the result from the card's texts
// and bars and from the models active under /GuideStage. GuideTest holds those helpers and reloads
// the menu at each opening. AnimalInfoFileTest starts no engine: it writes small JSON files to a
// temporary folder and asks RenderAnimalInfoLibrary for them by name. The closing test uses the
// plain menu fixture and watches stat bars in the special mode panel over time.
constexpr const char* kGuide = "/Canvas/GuidePanel";

class GuideTest : public MenusTest {
 protected:
  // A failed ASSERT in here returns from this helper only, so the calling test still runs on with
  // whatever panel is open.
  void openGuide() {
    openMainMenu();
    click("/Canvas/MainMenuPanel/GuideButton");
    engine.frame();
    ASSERT_TRUE(shown(kGuide));
    ASSERT_FALSE(shown(kMain)) << "the guide takes the main menu's place";
  }
  RenderAnimalStats& guide() { return *object(kGuide).getComponent<RenderAnimalStats>(); }
  std::string card(const std::string& child) { return std::string(kGuide) + "/Card/" + child; }
  // Names of the guide's models that are shown.
  std::vector<std::string> shownModels() {
    std::vector<std::string> out;
    // The child named Stand is skipped, so one animal on show gives a list of one name. The tests
    // compare the whole list, and a second model left active would fail them.
    for (Transform* t : object("/GuideStage").transform().children())
      if (t->gameObject().activeSelf() && t->gameObject().name() != "Stand") out.push_back(t->gameObject().name());
    return out;
  }
};

TEST_F(GuideTest, TheLastButtonShowsThePlayersOwnCat) {
  struct Case {
    int selected;
    const char* own;
  };
  // 0 is a fresh install, which plays the first roster animal.
  for (const Case& c : {Case{0, "Cheetah"}, Case{1, "Cheetah"}, Case{8, "Lion"}}) {
    SCOPED_TRACE(c.selected);
    PrefKeys::kSelectedAnimal.set(store(), c.selected);
    // The selection is stored before the menu is loaded again, so each case gets a guide that has
    // seen nothing but its own value.
    openGuide();
    // Buttons count from Animal1, so with N entries shown the last one is AnimalN.
    const int last = static_cast<int>(guide().shownCount());
    click(std::string(kGuide) + "/List/Animal" + std::to_string(last));
    EXPECT_EQ(shownModels(), std::vector<std::string>{std::string("Own ") + c.own});
    EXPECT_EQ(text(card("Name")), c.own);
  }
}

TEST_F(GuideTest, AnAnimalsCardShowsItsNameTypeAndStats) {
  openGuide();
  EXPECT_EQ(shownModels(), std::vector<std::string>{"Deer"}) << "the guide opens on its first animal";
  click(std::string(kGuide) + "/List/Animal3");
  EXPECT_EQ(shownModels(), std::vector<std::string>{"Buffalo"});
  EXPECT_EQ(text(card("Name")), "Buffalo");
  EXPECT_EQ(text(card("Type")), "Warrior");
  EXPECT_EQ(text(card("PowerValue")), "9");
  // The texts are checked straight after the click. The bars get 1.3 s first, and only their end
  // values are fixed.
  engine.run(1.3f);
  EXPECT_FLOAT_EQ(object(card("PowerBar")).getComponent<Slider>()->value(), 9);
  EXPECT_FLOAT_EQ(object(card("SpeedBar")).getComponent<Slider>()->value(), 4);

  click(std::string(kGuide) + "/List/Animal1");
  EXPECT_EQ(text(card("Type")), "Runner");
  EXPECT_EQ(text(card("SpeedValue")), "8.5");

  guide().Switchfunction(99);  // no such entry: logged, nothing changes
  EXPECT_EQ(shownModels(), std::vector<std::string>{"Deer"});

  click(std::string(kGuide) + "/BackButton");
  EXPECT_FALSE(shown(kGuide));
  EXPECT_FALSE(shown("/GuideStage")) << "its stage goes with it";
  EXPECT_TRUE(shown(kMain));
}

class AnimalInfoFileTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test programs running side by side out of each other's
  // files.
  AnimalInfoFileTest() : dir(std::filesystem::temp_directory_path() / ("prowl-infos-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir);
  }
  ~AnimalInfoFileTest() override { std::filesystem::remove_all(dir); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // library reads it.
  void write(const std::string& name, const std::string& body) { std::ofstream(dir / (name + ".json")) << body; }

  std::filesystem::path dir;
};

TEST_F(AnimalInfoFileTest, BadFilesAreRefusedNamingTheFileAndPlace) {
  struct Case {
    const char* name;
    // Empty means that no file is written at all, which is how the first case gets its absent
    // file.
    std::string body;
    std::string expected;
  };
  // Each full body breaks a single rule, so the place in the message can only come from that rule:
  // toofast has speed 11 and is otherwise valid.
  const Case cases[] = {
      {"missing", "", "an animal info file"},
      {"malformed", R"({"Animal_name": "Lynx",)", "line"},
      {"nokey", R"({"Animal_name": "Lynx", "speed": 5, "power": 5})", "/animaltype"},
      {"unknownkey", R"({"Animal_name": "Lynx", "speed": 5, "power": 5, "animaltype": "Runner", "x": 1})", "/x"},
      {"badtype", R"({"Animal_name": "Lynx", "speed": 5, "power": 5, "animaltype": "Sleeper"})", "/animaltype"},
      {"toofast", R"({"Animal_name": "Lynx", "speed": 11, "power": 5, "animaltype": "Runner"})", "/speed"},
      {"negative", R"({"Animal_name": "Lynx", "speed": 5, "power": -1, "animaltype": "Runner"})", "/power"},
      {"noname", R"({"Animal_name": "", "speed": 5, "power": 5, "animaltype": "Runner"})", "/Animal_name"},
  };
  RenderAnimalInfoLibrary library(dir);
  for (const Case& c : cases) {
    if (!c.body.empty()) write(c.name, c.body);
    try {
      library.get(c.name);
      // Reached only when get returns. The failure is not fatal, so the remaining cases still run.
      ADD_FAILURE() << c.name << " was accepted";
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
      EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << c.name << ": " << e.what();
    }
  }
  EXPECT_THROW(library.get("../secret"), DataError);

  write("lynx", R"({"Animal_name": "Lynx", "speed": 6, "power": 3.5, "animaltype": "Runner"})");
  RenderAnimalInfoRef lynx = library.get("lynx");
  EXPECT_EQ(lynx->Animal_name, "Lynx");
  EXPECT_FLOAT_EQ(lynx->power, 3.5f);
  EXPECT_EQ(lynx->animaltype, RenderAnimal_Info::AnimalType::Runner);
  // Compares the two references, not their contents: a second load of equal data would fail.
  EXPECT_EQ(library.get("lynx"), lynx) << "loaded once and shared";
}

}  // namespace
}  // namespace prowl::test

namespace prowl::test {
namespace {

TEST_F(MenusTest, TheLegendsStatBarsFillShortlyAfterTheirDialogOpensAndStartEmptyEachTime) {
  // Level 12 is past 10, where the special hunts open. Below that the button would leave the panel
  // closed.
  PrefKeys::kUnlockedLevel.set(store(), 12);
  openModeSelectionThroughRoster();
  const std::string stats = std::string(kMode) + "/SpecialModePanel/Box/Special1/Stats/";
  auto value = [&](const char* bar) { return object(stats + bar).getComponent<Slider>()->value(); };
  // The second round finds bars that the first left at 7, 5 and 6, so it fails if opening does not
  // set them back to 0.
  for (int opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    click(std::string(kMode) + "/Box/SpecialModeButton");
    ASSERT_TRUE(shown(std::string(kMode) + "/SpecialModePanel"));
    EXPECT_FLOAT_EQ(value("StrengthBar"), 0);
    engine.run(1.05f);
    // Still 0 at 1.05 s and full at 1.55 s: the wait and the whole fill must fit between those
    // marks.
    EXPECT_FLOAT_EQ(value("SpeedBar"), 0) << "still waiting";
    engine.run(0.5f);
    EXPECT_FLOAT_EQ(value("SpeedBar"), 7);
    EXPECT_FLOAT_EQ(value("PowerBar"), 5);
    EXPECT_FLOAT_EQ(value("StrengthBar"), 6);
    click(std::string(kMode) + "/SpecialModePanel/Box/CloseButton");
  }
}

}  // namespace
}  // namespace prowl::test
