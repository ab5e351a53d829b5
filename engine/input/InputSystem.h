// The input service: owns the frame's Input and samples it first thing in every frame.
//
// Game code:   const Input& in = engine().require<InputSystem>().input();  in.getKeyDown(Key::F)
// Backends:    inputSystem.setBackend(std::make_unique<MyBackend>())  (polled at the start of each
//              frame), or push events straight into input() between frames; see Input.h.
// Automation:  input().injectKey / injectButton / injectAxis.
// Pointer stages (the widget system) run between pointers and controls; see PointerStage.h.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputBackend.h"
#include "engine/input/LookSettings.h"
#include "engine/input/PointerStage.h"

namespace prowl {

class InputSystem : public EngineSystem {
 public:
  int order() const override { return systemOrder::Input; }
  void attach(Engine& engine) override;
  void beginFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  Input& input() { return input_; }
  const Input& input() const { return input_; }

  // The player's look preferences, read from the store on the first frame. Setting them applies
  // them at once and stores them.
  LookSettings lookSettings() const;
  void setLookSettings(const LookSettings& settings);

  void setBackend(std::unique_ptr<InputBackend> backend) { backend_ = std::move(backend); }
  // Replaying a recorded run: the feed gives each frame's device events instead of the devices,
  // whose events still reach the backend's own handling (closing the window) but not the game.
  void setReplayFeed(std::function<void(Input&)> feed) { feed_ = std::move(feed); }
  InputBackend* backend() const { return backend_.get(); }

  // Stages run in the order added; a stage must be removed before it is destroyed.
  void addPointerStage(PointerStage* stage);
  void removePointerStage(PointerStage* stage);

 private:
  void applyLookSettings(const LookSettings& settings);

  Engine* engine_ = nullptr;
  Input input_;
  std::unique_ptr<InputBackend> backend_;
  std::function<void(Input&)> feed_;
  Input ignored_;
  bool lookSettingsRead_ = false;
  std::vector<PointerStage*> stages_;
};

}  // namespace prowl
