// The terms-of-service dialog.
#include "packages/consent/TermsDialog.h"

#include "engine/core/Engine.h"
#include "engine/scene/TypeBuilder.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

// Registers the terms dialog and carries out its three buttons. Accept hides the dialog, runs the
// one-time handlers and then raises the lasting closed event.
void TermsDialog::describe(TypeBuilder<TermsDialog>& t) {
  t.name("TermsDialog");
  t.field("termsUrl", &TermsDialog::termsUrl);
  t.field("privacyUrl", &TermsDialog::privacyUrl);
  t.field("closed", &TermsDialog::closed);
  t.property("isOpen", &TermsDialog::isOpen);
  t.op("Accept", &TermsDialog::accept);
  t.op("OpenTerms", &TermsDialog::openTerms);
  t.op("OpenPrivacy", &TermsDialog::openPrivacy);
}

void TermsDialog::accept() {
  if (!isOpen()) return;
  // Hidden before the handlers run, so one that shows the dialog again leaves it open.
  gameObject().setActive(false);
  // Handlers may show the dialog again; only the ones given before this close run now.
  auto handlers = std::move(handlers_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly.
  handlers_.clear();
  for (auto& h : handlers) {
    // A handler that throws a standard exception is logged and the remaining ones still run.
    try {
      h();
    } catch (const std::exception& e) {
      engine().log().error(std::string("Exception in a terms dialog handler: ") + e.what());
    }
  }
  closed.raise(engine().log());
}

void TermsDialog::openTerms() { engine().require<UrlOpener>().open(termsUrl); }

void TermsDialog::openPrivacy() { engine().require<UrlOpener>().open(privacyUrl); }

}  // namespace prowl
