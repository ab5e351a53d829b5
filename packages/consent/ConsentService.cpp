// The consent package's dialogs and stored choices.
#include "packages/consent/ConsentService.h"

#include <set>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/store/StoreSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusPanel.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "packages/consent/ConsentDialog.h"
#include "packages/consent/ConsentWidgets.h"
#include "packages/consent/TermsDialog.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

namespace {

constexpr Color kPanelColor{0.97f, 0.97f, 0.98f, 1};
constexpr Color kShadeColor{0, 0, 0, 0.6f};
constexpr Color kNoticeColor{0.12f, 0.1f, 0.08f, 0.94f};
constexpr Color kNoticeText{1, 0.85f, 0.6f, 1};

// The target is stored as a Ref and the operation by name, so a button carries no code of its own.
// `arg` stays null unless an operation needs a value, as "OpenLink" does for its index.
Binding call(Component& target, std::string op, Json arg = nullptr) {
  Binding b;
  b.target = Ref<Component>(&target);
  b.op = std::move(op);
  b.arg = std::move(arg);
  return b;
}

// A full-screen shade that catches presses, with the dialog panel centred on it.
GameObject& dialogFrame(World& world, Transform& root, std::string name, float width, float height) {
  GameObject& shade = ConsentWidgets::panel(world, root, std::move(name), ConsentWidgets::stretch(), kShadeColor);
  // Both dialog builders fetch this child again with find("Panel") and dereference the result
  // unchecked, so the name must stay the same here and there.
  ConsentWidgets::panel(world, shade.transform(), "Panel", ConsentWidgets::centered(width, height), kPanelColor);
  return shade;
}

}  // namespace

void ConsentService::attach(Engine& engine) {
  engine_ = &engine;
  // The opener is looked up only once, so it must already be a system of the engine when this
  // runs; otherwise a failed link brings up no notice. The handler captures this service and so
  // must not be called after the service is gone.
  if (auto* opener = engine.system<UrlOpener>())
    opener->onFailure([this](const std::string& url, const std::string& why) {
      showNotice("This link could not be opened: " + why + ".\nThe address is " + url);
    });
}

// The box and its label are built on the first call and reused afterwards. A repeated call swaps
// the text and restarts the time: shown at second 10 and again at 14, the notice goes at 20, not
// 16.
void ConsentService::showNotice(std::string text) {
  if (!notice_) {
    World& world = engine_->world();
    RectAnchors place = ConsentWidgets::centered(1500, 170);
    // Moves the anchor and pivot from the centre to the bottom edge, so the box keeps its 1500 x
    // 170 size and sits 60 units above that edge.
    place.anchorMin = place.anchorMax = {0.5f, 0};
    place.pivot = {0.5f, 0};
    place.anchoredPosition = {0, 60};
    GameObject& box = ConsentWidgets::panel(world, root().transform(), "LinkNotice", place, kNoticeColor);
    box.getComponent<Image>()->raycastTarget = false;  // a message: the menu under it stays pressable
    notice_.reset(&ConsentWidgets::label(world, box.transform(), "Text", "", 32, ConsentWidgets::stretch()));
    notice_->color = kNoticeText;
  }
  notice_->text = std::move(text);
  // notice_ refers to the label, while the box around it is what gets shown and hidden; hence the
  // step to the parent here, in noticeShown() and in endFrame().
  notice_->gameObject().transform().parent()->gameObject().setActive(true);
  noticeUntil_ = engine_->time().realtimeSinceStartup + kNoticeSeconds;
}

bool ConsentService::noticeShown() const {
  return notice_ && notice_->gameObject().transform().parent()->gameObject().activeSelf();
}

void ConsentService::endFrame(Engine& engine) {
  if (noticeShown() && engine.time().realtimeSinceStartup >= noticeUntil_)
    notice_->gameObject().transform().parent()->gameObject().setActive(false);
}

Store& ConsentService::store() const {
  auto* s = engine_->system<StoreSystem>();
  // Choices can be neither read nor written without a store, so this throws instead of passing
  // every section off as undecided.
  if (!s) throw std::logic_error("the consent package needs the store module installed");
  return s->store();
}

// Created on first use and shared by the notice and both dialogs. Since the root survives scene
// loads, so do the objects under it that the service's Refs point to.
GameObject& ConsentService::root() {
  if (root_) return *root_;
  World& world = engine_->world();
  GameObject& r = world.createObject(kRootName);
  r.addComponent<Canvas>()->sortingOrder = kSortingOrder;
  world.dontDestroyOnLoad(r);
  root_.reset(&r);
  return r;
}

// The widgets are built once; later calls only renew the addresses, add the handler and show the
// same object again. Calling this while the dialog is open therefore keeps the handlers already
// waiting.
TermsDialog& ConsentService::showTermsOfService(std::string termsUrl, std::string privacyUrl,
                                                std::function<void()> onClosed) {
  if (!terms_) {
    World& world = engine_->world();
    GameObject& frame = dialogFrame(world, root().transform(), "TermsDialog", 1200, 700);
    auto* dialog = frame.addComponent<TermsDialog>();
    Transform& panel = *frame.transform().find("Panel");
    Text& title = ConsentWidgets::label(world, panel, "Title", "Terms of Service and Privacy Policy", 48,
                                        ConsentWidgets::topRow(40, 80));
    title.fontStyle = FontStyle::Bold;
    ConsentWidgets::label(world, panel, "Body",
                          std::string("Please read our Terms of Service and our Privacy Policy. By ") +
                              (engine_->isAndroid() ? "tapping" : "clicking") +
                              " Accept you agree to the Terms of Service and confirm that you have read the Privacy "
                              "Policy.",
                          32, ConsentWidgets::topRow(150, 260));
    // The two 440-wide buttons are centred 250 to either side of the middle, which leaves 60 units
    // between them.
    ConsentWidgets::button(world, panel, "Terms", "Terms of Service", ConsentWidgets::centered(440, 90, -250, -120),
                           call(*dialog, "OpenTerms"));
    ConsentWidgets::button(world, panel, "Privacy", "Privacy Policy", ConsentWidgets::centered(440, 90, 250, -120),
                           call(*dialog, "OpenPrivacy"));
    // The accept button sits directly under the dialog object so it is easy to find.
    Button& accept = ConsentWidgets::button(world, frame.transform(), "Accept", "Accept",
                                            ConsentWidgets::centered(500, 100, 0, -260), call(*dialog, "Accept"));
    // Keys and gamepad start on Accept; there is no going back from the terms.
    frame.addComponent<FocusPanel>()->firstSelected.reset(&accept.gameObject());
    terms_.reset(dialog);
  }
  TermsDialog& d = *terms_;
  // Set on every call, not just when building: the buttons name operations of the dialog, and the
  // addresses live in its fields.
  d.termsUrl = std::move(termsUrl);
  d.privacyUrl = std::move(privacyUrl);
  // An empty function is left out, because calling an empty std::function throws.
  if (onClosed) d.addClosedHandler(std::move(onClosed));
  d.gameObject().setActive(true);
  return d;
}

bool ConsentService::termsDialogOpen() const { return terms_ && terms_->isOpen(); }

ConsentDialog& ConsentService::showConsentDialog(std::vector<ConsentSection> sections, std::vector<PrivacyLink> links) {
  // All ids are checked before anything is touched, so a rejected list leaves an open dialog as it
  // was. The ids must be unique because each one names both a row object and a store key.
  std::set<std::string, std::less<>> ids;
  for (const auto& s : sections) {
    if (s.id.empty() || s.id.find('/') != std::string::npos)
      throw std::invalid_argument("a consent section id must be a non-empty name without '/', got \"" + s.id + "\"");
    if (!ids.insert(s.id).second) throw std::invalid_argument("two consent sections share the id \"" + s.id + "\"");
  }

  World& world = engine_->world();
  if (consent_) {
    // Renamed first so the new dialog's paths are unambiguous until the old one is gone.
    consent_->gameObject().setName("ConsentDialog (replaced)");
    // Hidden directly and not through close(), so switches changed in the old dialog are not
    // stored; the new one starts from the stored choices again.
    consent_->gameObject().setActive(false);
    world.destroy(consent_->gameObject());
    consent_.reset();
  }

  const float sectionHeight = 230, linkHeight = 76;
  // Two sections and three links give 140 + 460 + 70 + 228 + 150 = 1048. The frame is capped at
  // 1060 to stay inside the 1080 reference height.
  const float height = 140 + sectionHeight * static_cast<float>(sections.size()) + 70 +
                       linkHeight * static_cast<float>(links.size()) + 150;
  GameObject& frame = dialogFrame(world, root().transform(), "ConsentDialog", 1400, std::min(height, 1060.f));
  auto* dialog = frame.addComponent<ConsentDialog>();
  Transform& panel = *frame.transform().find("Panel");

  Text& title = ConsentWidgets::label(world, panel, "Title", "Privacy Settings", 48, ConsentWidgets::topRow(30, 80));
  title.fontStyle = FontStyle::Bold;

  GameObject& holder = world.createObject("Sections", &panel);
  float y = 130;
  for (const auto& s : sections) {
    const ConsentState stored = consentState(s.id);
    // A stored choice wins over the initial state: a section with initiallyOn true still opens
    // switched off once No is stored.
    const bool on = stored == ConsentState::Undecided ? s.initiallyOn : stored == ConsentState::Yes;
    // The holder has no rectangle of its own, so rows are placed in the panel's.
    GameObject& row =
        ConsentWidgets::panel(world, holder.transform(), s.id, ConsentWidgets::topRow(y, sectionHeight - 20),
                              Color::rgba(0.92f, 0.93f, 0.95f));
    Text& t = ConsentWidgets::label(world, row.transform(), "Title", s.title, 38, ConsentWidgets::topRow(12, 56, 30));
    t.fontStyle = FontStyle::Bold;
    t.alignment = TextAnchor::MiddleLeft;
    RectAnchors descPlace = ConsentWidgets::topRow(72, sectionHeight - 110, 30);
    // 160 narrower and shifted left by half of that, the text keeps its left edge and gives up
    // room only on the right, where the 80-wide toggle sits 40 from the row's edge.
    descPlace.sizeDelta.x -= 160;
    descPlace.anchoredPosition.x -= 80;
    Text& d = ConsentWidgets::label(world, row.transform(), "Description", s.description, 26, descPlace);
    d.alignment = TextAnchor::UpperLeft;
    RectAnchors togglePlace;
    togglePlace.anchorMin = togglePlace.anchorMax = {1, 0.5f};
    togglePlace.pivot = {1, 0.5f};
    togglePlace.anchoredPosition = {-40, 0};
    togglePlace.sizeDelta = {80, 80};
    ConsentWidgets::toggle(world, row.transform(), "Toggle", on, togglePlace);
    y += sectionHeight;
  }

  Text& linksTitle =
      ConsentWidgets::label(world, panel, "LinksTitle", "Privacy policies", 32, ConsentWidgets::topRow(y, 60));
  linksTitle.alignment = TextAnchor::MiddleLeft;
  y += 70;
  GameObject& linkHolder = world.createObject("Links", &panel);
  for (std::size_t i = 0; i < links.size(); ++i) {
    // The object name and the operation's argument use the same 0-based index into `links`, so the
    // order drawn here must match the list handed to the dialog below.
    ConsentWidgets::button(world, linkHolder.transform(), "Link" + std::to_string(i), links[i].title,
                           ConsentWidgets::topRow(y, linkHeight - 12, 120),
                           call(*dialog, "OpenLink", static_cast<int>(i)));
    y += linkHeight;
  }

  // Anchored to the panel's bottom edge instead of following `y`, so it stays 30 units above that
  // edge whatever the panel's height.
  RectAnchors closePlace = ConsentWidgets::centered(500, 100);
  closePlace.anchorMin = closePlace.anchorMax = {0.5f, 0};
  closePlace.pivot = {0.5f, 0};
  closePlace.anchoredPosition = {0, 30};
  ConsentWidgets::button(world, panel, "Close", "Close", closePlace, call(*dialog, "Close"));
  // Keys and gamepad: Escape or B closes it as the Close button does.
  frame.addComponent<FocusPanel>()->onBack.bound.push_back(call(*dialog, "Close"));

  // Moved only now, because the loops above still read both lists; moving them earlier would leave
  // nothing to build rows from.
  dialog->sections = std::move(sections);
  dialog->links = std::move(links);
  consent_.reset(dialog);
  return *dialog;
}

bool ConsentService::consentDialogOpen() const { return consent_ && consent_->isOpen(); }

WaitAwaiter ConsentService::untilConsentDialogClosed() const {
  // The condition looks at whichever dialog consent_ holds at that moment, so a wait carries on
  // through a replacement and ends at once if no dialog was shown. It captures this service, which
  // must outlive the wait.
  return until([this] { return !consentDialogOpen(); });
}

std::string ConsentService::sectionKey(std::string_view sectionId) {
  return std::string(kSectionKeyPrefix) + std::string(sectionId);
}

ConsentState ConsentService::consentState(std::string_view sectionId) const {
  // Only 1 and 2 count as decisions; any other number, such as 0 or 7, reads as Undecided.
  switch (store().getInt(sectionKey(sectionId))) {
    case 1:
      return ConsentState::Yes;
    case 2:
      return ConsentState::No;
    default:
      return ConsentState::Undecided;
  }
}

void ConsentService::setConsentState(std::string_view sectionId, ConsentState state) {
  // Undecided is written as 0 and the key is kept; consentState() turns that back into Undecided.
  const int v = state == ConsentState::Yes ? 1 : state == ConsentState::No ? 2 : 0;
  store().setInt(sectionKey(sectionId), v);
}

// A closed terms dialog is only hidden and is still returned here, so a non-null result does not
// mean it is open; termsDialogOpen() tells that.
TermsDialog* ConsentService::termsDialog() const { return terms_.get(); }
ConsentDialog* ConsentService::consentDialog() const { return consent_.get(); }

}  // namespace prowl
