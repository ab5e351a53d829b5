// The terms-of-service dialog: links to the terms and the privacy policy, and an Accept button that
// closes it. Closing runs the handlers given when it was shown (each once), then `closed`.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/scene/Binding.h"

namespace prowl {

template <class T>
class TypeBuilder;

class TermsDialog : public Behaviour {
 public:
  static void describe(TypeBuilder<TermsDialog>& t);

  std::string termsUrl;
  std::string privacyUrl;
  Event<> closed;

  bool isOpen() const { return gameObject().activeSelf(); }

  // Hides the dialog and reports it closed; nothing when it is not open.
  void accept();
  void openTerms();
  void openPrivacy();

  void addClosedHandler(std::function<void()> handler) { handlers_.push_back(std::move(handler)); }

 private:
  std::vector<std::function<void()>> handlers_;
};

}  // namespace prowl
