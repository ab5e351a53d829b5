// Installs the consent package: its dialog types, the consent service and the address opener.
#pragma once

namespace prowl {

class Engine;

void installConsent(Engine& engine);

}  // namespace prowl
