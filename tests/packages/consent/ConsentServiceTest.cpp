// The consent package's dialogs: terms of service with its handlers and links, the consent dialog's
// sections, links and stored choices, and waiting for it to close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "packages/consent/ConsentDialog.h"
#include "packages/consent/ConsentPackage.h"
#include "packages/consent/ConsentService.h"
#include "packages/consent/TermsDialog.h"
#include "packages/consent/UrlOpener.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

// Waits for the consent dialog the way a game's sequence would, and notes when it resumed.
class Waiter : public Behaviour {
 public:
  static void describe(TypeBuilder<Waiter>& t) { t.name("ConsentWaiter"); }
  // Stays -1 until the wait ends, which tells "still waiting" apart from any real frame number.
  long resumedAt = -1;
  ConsentState seen = ConsentState::Undecided;
  Sequence Wait() {
    auto& c = engine().require<ConsentService>();
    co_await c.untilConsentDialogClosed();
    resumedAt = engine().time().frameCount;
    // Read on resuming, so it shows whether the choice was already stored when the wait ended.
    seen = c.consentState("Ads");
  }
};

// Installs the engine modules and then the consent package, whose service and UI the tests look
// up. The dialogs live under /ConsentUI, outside the loaded scene, and are reached by their full
// paths.
class ConsentFixture : public ::testing::Test {
 protected:
  ConsentFixture() : engine(test::testConfig()) {
    installEngineModules(engine);
    installConsent(engine);
    consent = &engine.require<ConsentService>();
    ui = &engine.require<UiSystem>();
    test::loadScene(engine, R"({"objects": [ { "name": "Game" } ]})");
    engine.frame();
  }

  // Throws with the path in the message, so a misspelt or missing object fails its test by name
  // and no null pointer is followed.
  GameObject& at(const std::string& path) {
    GameObject* o = engine.world().find(path);
    if (!o) throw std::runtime_error("no object at " + path);
    return *o;
  }
  void click(const std::string& path) {
    // The UI gives a reason when it refuses a press, for instance in a failure message here. The
    // ASSERT ends only this helper, so the calling test goes on.
    auto refused = ui->click(at(path));
    ASSERT_FALSE(refused.has_value()) << *refused;
  }
  // Reads the addresses from the opener's own record in the order they were asked for, so the
  // tests can check links without starting a browser.
  std::vector<std::string> opened() const {
    std::vector<std::string> out;
    for (const auto& r : engine.require<UrlOpener>().requests()) out.push_back(r.url);
    return out;
  }
  // One section and two links. The initiallyOn value counts only while no choice is stored for
  // "Ads"; after that the stored answer decides the toggle.
  ConsentDialog& showAds(bool initiallyOn = true) {
    return consent->showConsentDialog({{"Ads", "Ads Personalization", "Tailored ads.", initiallyOn}},
                                      {{"First", "https://one.example/p"}, {"Second", "https://two.example/p"}});
  }

  Engine engine;
  ConsentService* consent = nullptr;
  UiSystem* ui = nullptr;
};

TEST_F(ConsentFixture, TermsDialogAcceptRunsItsHandlerOnceAndHides) {
  int closedCalls = 0;
  consent->showTermsOfService("https://prowl.example/terms", "https://prowl.example/privacy", [&] { ++closedCalls; });
  ASSERT_TRUE(at("/ConsentUI/TermsDialog").activeInHierarchy());
  EXPECT_TRUE(consent->termsDialogOpen());

  click("/ConsentUI/TermsDialog/Panel/Terms");
  click("/ConsentUI/TermsDialog/Panel/Privacy");
  EXPECT_EQ(opened(), (std::vector<std::string>{"https://prowl.example/terms", "https://prowl.example/privacy"}));
  // Opening either link leaves the dialog open and does not count as an answer.
  EXPECT_EQ(closedCalls, 0);

  // Kept over a scene switch: the dialog belongs to the run, not to a scene.
  test::loadScene(engine, R"({"objects": [ { "name": "Next" } ]})", "Next");
  click("/ConsentUI/TermsDialog/Accept");
  EXPECT_EQ(closedCalls, 1);
  EXPECT_FALSE(consent->termsDialogOpen());
  EXPECT_FALSE(at("/ConsentUI/TermsDialog").activeInHierarchy());
  // Calls the component directly, since the hidden button can no longer be clicked. The handler
  // must not run a second time.
  at("/ConsentUI/TermsDialog").getComponent<TermsDialog>()->accept();
  EXPECT_EQ(closedCalls, 1) << "a closed dialog does not close again";

  // Shown again: only the new handler runs at the next close.
  int second = 0;
  consent->showTermsOfService("https://prowl.example/terms2", "https://prowl.example/privacy", [&] { ++second; });
  click("/ConsentUI/TermsDialog/Accept");
  EXPECT_EQ(closedCalls, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(ConsentFixture, ConsentDialogShowsItsSectionsAndLinks) {
  ConsentDialog& d = showAds();
  EXPECT_TRUE(consent->consentDialogOpen());
  EXPECT_EQ(at("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Title").getComponent<Text>()->text, "Ads Personalization");
  EXPECT_EQ(at("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Description").getComponent<Text>()->text, "Tailored ads.");
  EXPECT_TRUE(d.toggleFor("Ads")->isOn);
  // Links are numbered from 0 in the order given, so Link1 is the second one.
  EXPECT_EQ(at("/ConsentUI/ConsentDialog/Panel/Links/Link1/Text").getComponent<Text>()->text, "Second");
  click("/ConsentUI/ConsentDialog/Panel/Links/Link1");
  click("/ConsentUI/ConsentDialog/Panel/Links/Link0");
  EXPECT_EQ(opened(), (std::vector<std::string>{"https://two.example/p", "https://one.example/p"}));
  // With two links the valid numbers are 0 and 1. A number past the end is logged and opens
  // nothing.
  d.openLink(2);
  EXPECT_TRUE(engine.log().contains("no privacy link number 2"));
  EXPECT_EQ(opened().size(), 2u);
}

TEST_F(ConsentFixture, ClosingStoresEachChoiceAndTheDialogShowsItNextTime) {
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::Undecided);
  showAds();
  // The toggle starts on, so one click turns it off. The choice is stored by the Close that
  // follows.
  click("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Toggle");
  click("/ConsentUI/ConsentDialog/Panel/Close");
  EXPECT_FALSE(consent->consentDialogOpen());
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::No);
  // The key is "ConsentSection_" plus the section's id and 2 stands for No. Players' stored
  // answers depend on both, so changing either would lose them.
  EXPECT_EQ(engine.require<StoreSystem>().store().getInt("ConsentSection_Ads"), 2);

  // Reopened, the stored "no" is shown, so closing it again keeps the player's answer.
  ConsentDialog& again = showAds(true);
  // The call asked for the toggle to be on, but the stored No wins.
  EXPECT_FALSE(again.toggleFor("Ads")->isOn);
  click("/ConsentUI/ConsentDialog/Panel/Close");
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::No);

  showAds();
  // Starts from the stored off state, so a single click now means Yes.
  click("/ConsentUI/ConsentDialog/Panel/Sections/Ads/Toggle");
  click("/ConsentUI/ConsentDialog/Panel/Close");
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::Yes);

  engine.require<StoreSystem>().store().setInt("ConsentSection_Ads", 7);
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::Undecided) << "an unknown stored value means no answer";
}

TEST_F(ConsentFixture, ASequenceWaitingForTheDialogResumesTheFrameAfterItCloses) {
  auto* w = at("/Game").addComponent<Waiter>();
  // The dialog is opened before the sequence starts, so that the wait finds it open and has
  // something to wait for.
  showAds(false);
  w->start(w->Wait());
  engine.frames(5);
  // Five frames with the dialog open must not wake the sequence.
  EXPECT_EQ(w->resumedAt, -1);
  click("/ConsentUI/ConsentDialog/Panel/Close");
  // The click itself runs no frame, so the sequence can resume at the earliest in the next one,
  // which has this number plus one.
  const long closedAfter = engine.time().frameCount;
  engine.frame();
  EXPECT_EQ(w->resumedAt, closedAfter + 1);
  EXPECT_EQ(w->seen, ConsentState::No) << "initially off, closed untouched";
}

TEST_F(ConsentFixture, BothDialogsWorkWithKeysOnly) {
  Input& in = engine.require<InputSystem>().input();
  int closed = 0;
  consent->showTermsOfService("https://prowl.example/terms", "https://prowl.example/privacy", [&] { ++closed; });
  // Runs a frame after showing before the focus is checked.
  engine.frame();
  ASSERT_NE(ui->focused(), nullptr);
  EXPECT_EQ(ui->focused()->path(), "/ConsentUI/TermsDialog/Accept") << "the terms start on Accept";
  in.injectKey(Key::Escape, KeyAction::Tap);
  engine.frame();
  EXPECT_TRUE(consent->termsDialogOpen()) << "there is no backing out of the terms";
  // Return presses the focused Accept button, which runs the handler just as a click would.
  in.injectKey(Key::Return, KeyAction::Tap);
  engine.frame();
  EXPECT_EQ(closed, 1);

  showAds();
  engine.frame();
  ASSERT_TRUE(consent->consentDialogOpen());
  in.injectKey(Key::Escape, KeyAction::Tap);
  engine.frame();
  EXPECT_FALSE(consent->consentDialogOpen()) << "Escape closes it as its Close button does";
}

TEST_F(ConsentFixture, BadSectionIdsAreRefused) {
  // The id becomes an object name in the widget path and the tail of a store key. An empty one
  // names nothing, and a slash would read as a further path step.
  for (const char* id : {"", "a/b"})
    EXPECT_THROW(consent->showConsentDialog({{id, "t", "d", true}}, {}), std::invalid_argument) << id;
  // Two sections with one id would share a single stored answer and a single path, so the whole
  // request is refused.
  EXPECT_THROW(consent->showConsentDialog({{"Ads", "t", "d", true}, {"Ads", "u", "e", false}}, {}),
               std::invalid_argument);
  // The refusals leave no half-built dialog open.
  EXPECT_FALSE(consent->consentDialogOpen());
}

TEST_F(ConsentFixture, ShowingTheDialogAgainReplacesTheOpenOne) {
  showAds();
  // Replacing is not closing: the choices in the first dialog are dropped unstored, which is why
  // Ads is still Undecided at the end.
  consent->showConsentDialog({{"Analytics", "Analytics", "Usage data.", false}}, {});
  EXPECT_EQ(engine.world().find("/ConsentUI/ConsentDialog/Panel/Sections/Ads"), nullptr);
  ASSERT_NE(engine.world().find("/ConsentUI/ConsentDialog/Panel/Sections/Analytics"), nullptr);
  engine.frame();
  click("/ConsentUI/ConsentDialog/Panel/Close");
  EXPECT_EQ(consent->consentState("Analytics"), ConsentState::No);
  EXPECT_EQ(consent->consentState("Ads"), ConsentState::Undecided);
}

}  // namespace
}  // namespace prowl
