// Opening addresses: only web and store addresses, started without a shell, recorded headless.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/setup/EngineSetup.h"
#include "engine/ui/Text.h"
#include "packages/consent/ConsentPackage.h"
#include "packages/consent/ConsentService.h"
#include "packages/consent/UrlOpener.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

namespace fs = std::filesystem;

// The refusal check hands back a reason when an address may not be opened and nothing when it may,
// so each row pairs an address with the absence of a reason. It is called on the class itself, so
// no engine is built here.
TEST(UrlOpener, OpensOnlyWebAndStoreAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://prowl.example/privacy", true},
      {"http://prowl.example", true},
      {"HTTPS://Prowl.Example/Terms?x=1#top", true},
      {"market://details?id=com.prowl.game", true},
      {"https://play.google.com/store/apps/details?id=com.prowl.game", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@prowl.example", false},
      {"--help", false},
      {"prowl.example/privacy", false},
      {"https://", false},
      {"https:///path", false},
      {"market:", false},
      {"https://prowl.example/a b", false},
      {"https://prowl.example/\n--version", false},
  };
  for (const Case& c : cases) EXPECT_EQ(!UrlOpener::refusal(c.url).has_value(), c.allowed) << c.url;
  // The prefix is 22 characters, so this address has 2122. The test pins only that the length
  // limit lies below that, not where it is.
  EXPECT_TRUE(UrlOpener::refusal("https://prowl.example/" + std::string(2100, 'a')).has_value()) << "too long";
}

// Gives each test its own engine with the consent package, the opener taken from it, and a folder
// under the engine's data directory for scripts and their output. Launching is off until a test or
// helper turns it on.
class UrlOpenerFixture : public ::testing::Test {
 protected:
  UrlOpenerFixture() : engine(test::testConfig()) {
    installConsent(engine);
    opener = &engine.require<UrlOpener>();
    dir = engine.dataDir() / "opener";
    fs::create_directories(dir);
  }

  // A stand-in for xdg-open that writes each argument it got on a line of its own.
  void useRecordingProgram() {
    const fs::path script = dir / "fake-open";
    // The script writes to a temporary name and renames it when done, so a reader that polls for
    // "args" cannot see a half-written file. The stream is a temporary object, closed at the end
    // of this statement, so the script is complete before anything runs it.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << (dir / "args").string()
                          << ".tmp'\nmv '" << (dir / "args").string() << ".tmp' '" << (dir / "args").string() << "'\n";
    // A file made by a stream has no execute permission, and without it the script could not be
    // started.
    fs::permissions(script, fs::perms::owner_all);
    opener->setProgram(script.string());
    opener->setLaunching(true);
  }
  std::vector<std::string> waitForArgs() {
    const fs::path args = dir / "args";
    // Waits at most 500 times 10 ms, about five seconds. If the file never appears, the result is
    // an empty list, so the caller's comparison fails instead of hanging.
    for (int i = 0; i < 500 && !fs::exists(args); ++i) {
      engine.frame();  // also reaps the finished opener
      usleep(10000);   // the child is a separate process: this waits on it, not on game time
    }
    std::vector<std::string> lines;
    std::ifstream in(args);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  Engine engine;
  UrlOpener* opener = nullptr;
  fs::path dir;
};

TEST_F(UrlOpenerFixture, HeadlessOnlyRecordsTheRequest) {
  EXPECT_FALSE(opener->launching());
  // No error does not mean a program was started: headless, the request is accepted and recorded
  // with its launched flag false.
  EXPECT_EQ(opener->open("https://prowl.example/privacy"), std::nullopt);
  ASSERT_EQ(opener->requests().size(), 1u);
  EXPECT_EQ(opener->requests()[0].url, "https://prowl.example/privacy");
  EXPECT_FALSE(opener->requests()[0].launched);
  EXPECT_TRUE(engine.log().contains("Opening address https://prowl.example/privacy"));
}

TEST_F(UrlOpenerFixture, TheOpenerGetsTheAddressAsOneArgumentWithNoShellInBetween) {
  useRecordingProgram();
  // This file appears only if something runs one of the touch commands, which the address carries
  // inside $(...), inside backticks and after a semicolon.
  const fs::path marker = dir / "marker";
  // No spaces (an address has none), so ${IFS} stands in for them where a shell would split.
  const std::string url = "https://prowl.example/?q=$(touch${IFS}" + marker.string() + ")&x=`touch${IFS}" +
                          marker.string() + "`;touch${IFS}" + marker.string() + "|'\"";
  ASSERT_EQ(opener->open(url), std::nullopt);
  EXPECT_TRUE(opener->requests().back().launched);
  // Comparing with a one-element list shows both that the address was not split and that no other
  // argument came with it.
  EXPECT_EQ(waitForArgs(), std::vector<std::string>{url});
  // Checked after the wait above, when the program has already run; before that, a missing marker
  // would prove nothing.
  EXPECT_FALSE(fs::exists(marker));
}

TEST_F(UrlOpenerFixture, ARefusedAddressNeverStartsTheOpener) {
  // The program works and launching is on, so the refusal is all that can keep it from starting.
  useRecordingProgram();
  auto error = opener->open("file:///etc/passwd");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "only http, https and market: (store) addresses are opened");
  // A refused address still gets an entry in the request list, which is why the last entry can be
  // read here.
  EXPECT_FALSE(opener->requests().back().launched);
  EXPECT_TRUE(engine.log().contains("Not opening address file:///etc/passwd"));
  engine.frames(20);
  EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST_F(UrlOpenerFixture, AMissingOpenerProgramIsReportedNotFatal) {
  opener->setLaunching(true);
  opener->setProgram((dir / "no-such-opener").string());
  // A program that cannot be started is reported by this very call, unlike a bad exit code, which
  // is known only in a later frame.
  auto error = opener->open("https://prowl.example/");
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("could not start"), std::string::npos) << *error;
  EXPECT_FALSE(opener->requests().back().launched);
}

TEST_F(UrlOpenerFixture, ANamedLinkOpensTheAddressOfItsTableAndAnUnknownNameIsRefused) {
  opener->setLinks({{"website", "https://prowl.example/home"}});
  EXPECT_EQ(opener->open("link:website"), std::nullopt);
  // The request holds the address found in the table, not the "link:website" text that was passed
  // in.
  EXPECT_EQ(opener->requests().back().url, "https://prowl.example/home");
  const auto error = opener->open("link:nowhere");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(*error, "no link of that name is set");
  EXPECT_EQ(opener->resolve("https://prowl.example/x"), "https://prowl.example/x") << "an address stands for itself";
}

// A link nobody can open is said on screen, above the game, and the notice goes by itself.
class LinkNoticeTest : public UrlOpenerFixture {
 protected:
  LinkNoticeTest() { installEngineModules(engine); }
  ConsentService& consent() { return engine.require<ConsentService>(); }
  std::string notice() {
    GameObject* o = engine.world().find("/ConsentUI/LinkNotice/Text");
    // Gives an empty string both when the object is missing and when it or a parent is inactive,
    // so text left in a hidden notice does not count as shown.
    return o && o->activeInHierarchy() ? o->getComponent<Text>()->text : "";
  }
  // The script starts in both cases, so the call to open succeeds either way and only the exit
  // code tells them apart.
  void openerThatFinds(bool browser) {
    const fs::path script = dir / "opener";
    std::ofstream(script) << "#!/bin/sh\nexit " << (browser ? 0 : 3) << "\n";  // 3: no tool for the address
    fs::permissions(script, fs::perms::owner_all);
    opener->setProgram(script.string());
    opener->setLaunching(true);
  }
  void waitForTheOpener() {
    // Frames must run for the exit code to be noticed. The loop stops at the first notice or after
    // about three seconds, and leaves it to the caller to check which it was.
    for (int i = 0; i < 300 && notice().empty(); ++i) {
      engine.frame();
      usleep(10000);
    }
  }
};

TEST_F(LinkNoticeTest, AnOpenerThatFindsNoBrowserIsSaidOnScreenUntilItGoes) {
  openerThatFinds(false);
  ASSERT_EQ(opener->open("https://prowl.example/reviews"), std::nullopt) << "started: the answer comes later";
  waitForTheOpener();
  EXPECT_NE(notice().find("could not be opened"), std::string::npos) << notice();
  EXPECT_NE(notice().find("https://prowl.example/reviews"), std::string::npos) << "the address, to type in by hand";
  // The error is added to the existing request after the call returned without one.
  EXPECT_FALSE(opener->requests().back().error.empty());
  engine.run(ConsentService::kNoticeSeconds + 0.1);
  EXPECT_EQ(notice(), "");
}

TEST_F(LinkNoticeTest, AMissingOpenerOrARefusalIsSaidAtOnceAndABrowserThatOpensItSaysNothing) {
  opener->setLaunching(true);
  opener->setProgram((dir / "no-such-opener").string());
  opener->open("https://prowl.example/");
  // No frame has run since the call, so the notice must already be up when it returns.
  EXPECT_NE(notice().find("could not start"), std::string::npos) << notice();
  consent().showNotice("");
  engine.run(ConsentService::kNoticeSeconds + 0.1);
  opener->open("link:unset");
  EXPECT_NE(notice().find("no link of that name"), std::string::npos) << notice();
  // Lets the notice expire, so the empty text expected at the end cannot be confused with this
  // one.
  engine.run(ConsentService::kNoticeSeconds + 0.1);

  openerThatFinds(true);
  ASSERT_EQ(opener->open("https://prowl.example/"), std::nullopt);
  // A notice that should not come cannot be waited for, so this runs all 50 rounds, about half a
  // second, to let the script exit and be noticed.
  for (int i = 0; i < 50; ++i) {
    engine.frame();
    usleep(10000);
  }
  EXPECT_EQ(notice(), "");
  EXPECT_TRUE(opener->requests().back().error.empty());
}

}  // namespace
}  // namespace prowl
