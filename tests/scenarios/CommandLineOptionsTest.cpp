// The command line refuses bad values with what it expected, --assets chooses the game's data,
// --scene GamePlay opens a hunt a person can play, the window needs a display, and the terminal
// folds a line repeated every step.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tests/support/ProwlProcess.h"

namespace prowl {
namespace {

// Runs the real program with options on its command line and judges each run by its exit status,
// its error output and, in the last test, the state of the live game. Bad values must end with
// status 2 and a message saying what was expected, and accepted ones with status 0. Each test
// works in a folder named from a tag and the process id, so test processes running at once stay
// apart. The helper clears leftovers but does not create the folder, and each test removes its own
// at the end.
std::filesystem::path freshDir(const std::string& tag) {
  auto d = std::filesystem::temp_directory_path() / ("prowl-cli-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(d);
  return d;
}

// A headless run of at most one frame with `extra` on its command line.
std::vector<std::string> withArgs(const std::string& data, const std::vector<std::string>& extra) {
  // A data folder of the test's own keeps these runs away from a player's stored progress.
  std::vector<std::string> args = {"--headless", "--data-dir", data};
  // The one-frame limit makes an accepted run end by itself. A case about --frames brings its own
  // count, so none is added; `extra` must hold at least the option's name, since its first element
  // is read here.
  if (extra[0] != "--frames") args.insert(args.end(), {"--frames", "1"});
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// `args` is the option followed by its value, both of which the failure text prints. `message`
// need only be a part of the error output, so a case can check just the wording that matters to
// it.
struct Refusal {
  std::vector<std::string> args;
  std::string message;
};

TEST(CommandLineOptionsTest, BadValuesAreRefusedWithWhatWasExpected) {
  const std::string data = freshDir("bad").string();
  // The values fail in different ways: not a number, trailing characters, a wrong sign, or out of
  // range. For example 99999999999999999999 is above 9223372036854775807, the largest signed
  // 64-bit number, and 100x100 is a well-formed size below the 320x240 minimum.
  const std::vector<Refusal> cases = {
      {{"--frames", "abc"}, "--frames: expected a whole number of frames, not 'abc'"},
      {{"--frames", "-3"}, "expected a whole number of frames, not '-3'"},
      {{"--frames", "2.5"}, "expected a whole number of frames, not '2.5'"},
      {{"--frames", "99999999999999999999"}, "expected a whole number of frames up to 9223372036854775807"},
      {{"--seed", "-1"}, "--seed: expected a whole number as the seed, not '-1'"},
      {{"--seed", "7x"}, "expected a whole number as the seed, not '7x'"},
      {{"--fixed-dt", "abc"}, "--fixed-dt: expected a time in seconds from 0.0001 to 0.3333, not 'abc'"},
      {{"--fixed-dt", "1"}, "expected a time in seconds from 0.0001 to 0.3333, not '1'"},
      {{"--fixed-dt", "nan"}, "expected a time in seconds from 0.0001 to 0.3333, not 'nan'"},
      {{"--scene", "Nope"},
       "no scene named 'Nope'; the scenes are: AnimalYard, CompanionYard, GamePlay, MainMenu, Splash, Start, TestYard"},
      {{"--assets", "/no/such/folder"}, "--assets /no/such/folder: no such folder"},
      {{"--window-size", "big"},
       "--window-size: expected a window size WIDTHxHEIGHT in pixels from 320x240 to 16384x16384, like 1024x768, "
       "not 'big'"},
      {{"--window-size", "1024x"}, "expected a window size WIDTHxHEIGHT in pixels"},
      {{"--window-size", "x768"}, "expected a window size WIDTHxHEIGHT in pixels"},
      {{"--window-size", "100x100"}, "not '100x100'"},
      {{"--window-size", "1024x768x2"}, "not '1024x768x2'"},
      {{"--window-size", "-1024x768"}, "not '-1024x768'"},
      {{"--window-size", "99999999999x768"}, "not '99999999999x768'"},
  };
  // The longest number given in a case has 20 digits and the frame limit has 19, so a run of 25
  // digits in a message can be neither of them.
  const std::regex longNumber("[0-9]{25}");
  for (const auto& c : cases) {
    std::string err;
    EXPECT_EQ(test::runProwl(withArgs(data, c.args), &err), 2) << c.args[0] << ' ' << c.args[1];
    EXPECT_NE(err.find(c.message), std::string::npos) << "got: " << err;
    EXPECT_FALSE(std::regex_search(err, longNumber)) << err;
  }
  // Values at the edge of what is allowed must pass: no frames at all, the largest unsigned 64-bit
  // seed (2^64 - 1) and the longest frame time the refusal message names.
  for (const auto& good : std::vector<std::vector<std::string>>{{"--frames", "0"},
                                                                {"--seed", "18446744073709551615"},
                                                                {"--fixed-dt", "0.3333"},
                                                                {"--scene", "TestYard"},
                                                                {"--window-size", "1024x768"}}) {
    std::string err;
    EXPECT_EQ(test::runProwl(withArgs(data, good), &err), 0) << good[0] << ' ' << good[1] << ": " << err;
  }
  std::filesystem::remove_all(data);
}

// A copied assets folder given with --assets is the one the game reads: a scene only it has loads.
TEST(CommandLineOptionsTest, AssetsOptionReadsTheGivenFolder) {
  const auto root = freshDir("assets");
  const auto copy = root / "assets";
  // The recursive copy creates its target folder but not the parents of it, so the root has to
  // exist first.
  std::filesystem::create_directories(root);
  const char* build = std::getenv("PROWL_BUILD_DIR");
  // Stops the test here when the variable is unset, because a path cannot be built from a null
  // pointer.
  ASSERT_NE(build, nullptr);
  std::filesystem::copy(std::filesystem::path(build) / "share/prowl/assets", copy,
                        std::filesystem::copy_options::recursive);
  // The stream is a temporary, closed at the end of this statement, so the scene is fully written
  // before a run looks for it.
  std::ofstream(copy / "scenes/CopyOnly.json") << R"({"objects":[{"name":"Only"}]})";
  const std::string data = (root / "data").string();
  std::string err;
  // The same command without --assets has to fail first; only then does the success below show
  // that the option made the difference.
  EXPECT_EQ(test::runProwl({"--headless", "--frames", "3", "--data-dir", data, "--scene", "CopyOnly"}, &err), 2)
      << "the built-in assets have no such scene";
  EXPECT_EQ(
      test::runProwl(
          {"--headless", "--frames", "3", "--data-dir", data, "--assets", copy.string(), "--scene", "CopyOnly"}, &err),
      0)
      << err;
  std::filesystem::remove_all(root);
}

// Straight into the hunting ground with no mode chosen: mode 0 would activate nothing, so the run
// says so and starts mission 1 as the menus would for a new player.
TEST(CommandLineOptionsTest, SceneGamePlayWithNoModeChosenSaysSoAndStartsMissionOne) {
  const auto data = freshDir("gameplay");
  test::ProwlProcess p({"--headless", "--automation", "--data-dir", data.string(), "--scene", "GamePlay"});
  auto field = [&](const char* name) {
    return p.request({{"op", "get"}, {"object", "/GameManager"}, {"component", "GameManager"}, {"field", name}});
  };
  EXPECT_EQ(p.request({{"op", "step"}, {"frames", 1}})["ok"], true);  // the controller's start step
  EXPECT_EQ(field("modeno")["value"], 2);
  EXPECT_EQ(field("currentLevel")["value"], 0) << "the first mission";
  EXPECT_EQ(field("totalanimal")["value"].get<int>(), 1) << "mission 1 hunts one animal";
  const auto log = p.request({{"op", "log"}, {"since", 0}});
  EXPECT_NE(log.dump().find("No game mode was chosen"), std::string::npos) << log.dump();
  const auto prefs = p.request({{"op", "prefs"}})["values"];
  EXPECT_EQ(prefs["level"]["value"], 1);
  EXPECT_EQ(prefs["UnlockedLevel"]["value"], 1);
  EXPECT_EQ(prefs["SelectedAnimal"]["value"], 1);
  EXPECT_EQ(p.request({{"op", "run"}, {"seconds", 1.2}})["ok"], true);
  EXPECT_EQ(p.request({{"op", "object"}, {"object", "/FreeModeArea"}})["activeSelf"], false);
  EXPECT_EQ(p.request({{"op", "click"}, {"object", "/Canvas/ObjectivePanel/OkButton"}})["ok"], true);
  EXPECT_EQ(p.request({{"op", "step"}, {"frames", 2}})["timeScale"], 1.0);
  EXPECT_EQ(p.request({{"op", "quit"}})["ok"], true);
  EXPECT_EQ(p.wait(), 0);
  std::filesystem::remove_all(data);
}

// Without a display the window would open off screen where nobody sees it: refused, with the way
// to run without one.
TEST(CommandLineOptionsTest, TheWindowWithoutADisplayIsRefusedPointingToHeadless) {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  const auto data = freshDir("nodisplay");
  std::string err;
  EXPECT_EQ(test::runProwl({"--data-dir", data.string(), "--frames", "3"}, &err, 60), 2);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("--headless"), std::string::npos) << err;
  EXPECT_EQ(test::runProwl({"--headless", "--data-dir", data.string(), "--frames", "3"}, &err, 60), 0) << err;
  std::filesystem::remove_all(data);
}

// A state held for many steps writes its line every step; the terminal shows it once each time it
// begins (the companion in position between its swipes), with a note of how often it came.
TEST(CommandLineOptionsTest, TheTerminalShowsALineHeldOverManyStepsOnceEachTimeItBegins) {
  const auto dir = freshDir("repeats");
  std::filesystem::create_directories(dir);
  const auto file = dir / "yard.rec";
  {
    test::ProwlProcess p({"--headless", "--automation", "--data-dir", (dir / "data").string(), "--scene",
                          "CompanionYard", "--record", file.string()});
    p.request({{"op", "run"}, {"seconds", 1}});
    p.request({{"op", "axis"}, {"name", "Vertical"}, {"value", 1}});  // up to the animal
    p.request({{"op", "run"}, {"seconds", 2.5}});
    p.request({{"op", "axis"}, {"name", "Vertical"}, {"value", 0}});
    p.request({{"op", "run"}, {"seconds", 12}});
    p.request({{"op", "quit"}});
    ASSERT_EQ(p.wait(), 0);
  }
  // Played back, the run writes the engine's lines to the terminal.
  std::string out, err;
  ASSERT_EQ(test::runProwl({"--headless", "--replay", file.string()}, &err, 120, &out), 0) << err;
  auto count = [&](const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) ++n;
    return n;
  };
  const std::size_t attacks = count("coplayer is attackings");
  ASSERT_GE(attacks, 2u) << out;
  EXPECT_LE(count("coplayer is in position"), attacks + 1) << "once before each swipe and after the last:\n" << out;
  EXPECT_NE(out.find("more times, until here"), std::string::npos) << out;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace prowl
