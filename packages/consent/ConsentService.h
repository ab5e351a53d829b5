// The consent package's service: shows the terms-of-service dialog and the consent dialog under the
// root object "ConsentUI" (kept across scene loads, drawn over the game), and keeps each consent
// section's choice in the store under "ConsentSection_" + the section's id (1 yes, 2 no; absent
// or anything else is undecided). A link that cannot be opened is said on screen, in a notice
// under the same root ("/ConsentUI/LinkNotice") that goes after a few seconds.
//
//   consent.showTermsOfService(termsUrl, privacyUrl, [] { ... });     // "/ConsentUI/TermsDialog"
//   consent.showConsentDialog(sections, links);                       // "/ConsentUI/ConsentDialog"
//   co_await consent.untilConsentDialogClosed();
//   if (consent.consentState("Ads") == ConsentState::Yes) ...
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "packages/consent/ConsentTypes.h"

namespace prowl {

class ConsentDialog;
class GameObject;
class Store;
class TermsDialog;
class Text;

class ConsentService : public EngineSystem {
 public:
  static constexpr const char* kRootName = "ConsentUI";
  static constexpr int kSortingOrder = 10000;  // above every game canvas
  static constexpr std::string_view kSectionKeyPrefix = "ConsentSection_";

  static constexpr double kNoticeSeconds = 6;  // real time, so a paused game shows it too

  void attach(Engine& engine) override;
  void endFrame(Engine& engine) override;
  int order() const override { return systemOrder::Consent; }

  // Shows the dialog (or updates the open one) and adds `onClosed` to the handlers of its next close.
  TermsDialog& showTermsOfService(std::string termsUrl, std::string privacyUrl, std::function<void()> onClosed = {});
  bool termsDialogOpen() const;

  // Builds and shows the dialog, replacing one that is open. A section shows its stored choice once
  // there is one, its initial state before. Section ids must be non-empty, unique and free of '/'
  // (std::invalid_argument otherwise).
  ConsentDialog& showConsentDialog(std::vector<ConsentSection> sections, std::vector<PrivacyLink> links);
  bool consentDialogOpen() const;
  // A wait for a sequence: resumes on the first frame on which no consent dialog is open.
  WaitAwaiter untilConsentDialogClosed() const;

  ConsentState consentState(std::string_view sectionId) const;
  void setConsentState(std::string_view sectionId, ConsentState state);
  static std::string sectionKey(std::string_view sectionId);

  // Shows `text` in the notice for kNoticeSeconds, replacing one that shows.
  void showNotice(std::string text);
  bool noticeShown() const;

  // The dialogs' objects, or null before they were first shown.
  TermsDialog* termsDialog() const;
  ConsentDialog* consentDialog() const;

 private:
  GameObject& root();
  Store& store() const;

  Engine* engine_ = nullptr;
  Ref<GameObject> root_;
  Ref<TermsDialog> terms_;
  Ref<ConsentDialog> consent_;
  Ref<Text> notice_;
  double noticeUntil_ = 0;
};

}  // namespace prowl
