// Installs the consent package.
#include "packages/consent/ConsentPackage.h"

#include "engine/core/Engine.h"
#include "packages/consent/ConsentDialog.h"
#include "packages/consent/ConsentService.h"
#include "packages/consent/TermsDialog.h"
#include "packages/consent/UrlOpener.h"

namespace prowl {

// Registers both dialog types and adds the two systems they call.
void installConsent(Engine& engine) {
  TypeRegistry& t = engine.types();
  t.add<TermsDialog>();
  t.add<ConsentDialog>();
  // An opener or service the engine already has is kept, so a repeated call adds no second one.
  if (!engine.system<UrlOpener>()) engine.addSystem<UrlOpener>();
  if (!engine.system<ConsentService>()) engine.addSystem<ConsentService>();
}

}  // namespace prowl
