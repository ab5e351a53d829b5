// The ads SDK's automation requests: `ads` (the call log since an index), `adfinish` (watch the shown
// ad to the end) and `adclose` (close it now).
#pragma once

namespace prowl {

class Automation;
class Engine;

void addAdsdkAutomation(Automation& automation, Engine& engine);

}  // namespace prowl
