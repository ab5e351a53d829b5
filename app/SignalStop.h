// SIGTERM and SIGINT end the game in order: the handler only sets a flag; at the end of the frame
// in which it is seen the store is saved and the game asked to quit, and the process exits with
// 128 + the signal (143, 130) once the engine has shut down.
#pragma once

#include <csignal>

#include "engine/core/EngineSystem.h"

namespace prowl {

class SignalStop : public EngineSystem {
 public:
  // Installs the handlers (again after a library installed its own). Blocking reads are
  // interrupted rather than restarted, so an idle automation loop notices at once.
  static void install();
  // The signal received, or 0.
  static int received() { return signal_; }
  static int exitStatus() { return 128 + signal_; }

  int order() const override { return systemOrder::Stop; }
  void endFrame(Engine& engine) override;

 private:
  static void handle(int sig);
  static inline volatile std::sig_atomic_t signal_ = 0;
  bool asked_ = false;
};

}  // namespace prowl
