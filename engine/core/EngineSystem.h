// A platform service that the engine calls at fixed places in the frame (see the frame order).
#pragma once

#include "engine/core/SystemOrder.h"

namespace prowl {

class Engine;
struct Scene;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;

  // Lower runs first within every phase; the engine's systems take their entry in SystemOrder.h.
  virtual int order() const { return 0; }

  virtual void attach(Engine&) {}
  virtual void beginFrame(Engine&) {}  // 1: sample input
  virtual void fixedStep(Engine&) {}   // 3: after the behaviours' fixed updates (physics, contacts)
  virtual void advance(Engine&) {}     // 7: agents, animators, particles, tweens
  virtual void cameras(Engine&) {}     // 9: place the main camera
  virtual void draw(Engine&) {}        // 9: the window draws
  virtual void endFrame(Engine&) {}    // 11: commit the store
  virtual void sceneLoaded(Engine&, Scene&) {}
  virtual void sceneUnloading(Engine&, Scene&) {}
  virtual void shutdown(Engine&) {}
};

}  // namespace prowl
