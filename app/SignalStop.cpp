// Orderly termination on SIGTERM and SIGINT.
#include "SignalStop.h"

#include <cstdio>
#include <cstdlib>

#include "engine/core/Engine.h"
#include "engine/store/StoreSystem.h"

namespace prowl {

void SignalStop::handle(int sig) { signal_ = sig; }

void SignalStop::install() {
  struct sigaction action {};
  action.sa_handler = &SignalStop::handle;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void SignalStop::endFrame(Engine& engine) {
  if (!signal_) return;
  if (auto* store = engine.system<StoreSystem>()) store->store().checkpoint();
  if (!asked_) {
    asked_ = true;
    engine.log().info("stopping on signal " + std::to_string(signal_));
    engine.requestQuit();
    return;
  }
  // Whatever drives the frames did not stop when asked (a long automation run, the demo): the
  // frame is saved, so end here, without running teardown from the middle of a frame.
  std::fflush(nullptr);
  std::_Exit(exitStatus());
}

}  // namespace prowl
