// The consent dialog.
#include "packages/consent/ConsentDialog.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Toggle.h"
#include "packages/consent/ConsentService.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

// Registers the dialog for the scene system and turns its toggles into stored choices on closing.
// ConsentService builds the widgets and fills the two lists; its Close and link buttons come back
// here through the ops named below.
void ConsentDialog::describe(TypeBuilder<ConsentDialog>& t) {
  t.name("ConsentDialog");
  t.state("sections", &ConsentDialog::sections);
  t.state("links", &ConsentDialog::links);
  t.property("isOpen", &ConsentDialog::isOpen);
  t.op("Close", &ConsentDialog::close);
  t.op("OpenLink", &ConsentDialog::openLink);
}

Toggle* ConsentDialog::toggleFor(std::string_view sectionId) const {
  // This path repeats the object names showConsentDialog creates, so a rename there makes every
  // lookup return null.
  Transform* t = transform().find("Panel/Sections/" + std::string(sectionId) + "/Toggle");
  return t ? t->gameObject().getComponent<Toggle>() : nullptr;
}

void ConsentDialog::close() {
  if (!isOpen()) return;
  auto& service = engine().require<ConsentService>();
  for (const auto& s : sections) {
    const Toggle* t = toggleFor(s.id);
    // A section without a toggle still gets a definite answer, its initial state.
    const bool on = t ? t->isOn : s.initiallyOn;
    service.setConsentState(s.id, on ? ConsentState::Yes : ConsentState::No);
  }
  // Hidden only after storing, so whoever waits for the close finds the choices already written.
  gameObject().setActive(false);
}

void ConsentDialog::openLink(int index) {
  if (index < 0 || index >= static_cast<int>(links.size())) {
    engine().log().error("ConsentDialog: no privacy link number " + std::to_string(index));
    return;
  }
  engine().require<UrlOpener>().open(links[static_cast<std::size_t>(index)].url);
}

}  // namespace prowl
