// A component with an enabled flag, the per-frame hooks and the timed sequences it owns.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"

namespace prowl {

class Collider;
struct ControllerColliderHit;

class Behaviour : public Component {
 public:
  Behaviour();
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isEnabled() const override { return enabled_; }

  // Runs the sequence at once up to its first wait; refused (with a log line) on an inactive object.
  SequenceHandle start(Sequence sequence);
  void stop(SequenceHandle handle);
  void stopAllSequences();
  std::size_t runningSequences() const;

  // Delayed call of one of this behaviour's operations by name, in scaled time.
  void invoke(std::string_view operation, float delay);
  void cancelInvoke();

  bool started() const { return started_; }

 protected:
  friend class World;
  friend class Engine;

  virtual void onStart() {}
  // The base versions mark themselves as not overridden, so the world stops calling them; an
  // override never needs to call them.
  virtual void fixedUpdate() { baseHooks_ |= 1u << 0; }
  virtual void update() { baseHooks_ |= 1u << 1; }
  virtual void lateUpdate() { baseHooks_ |= 1u << 2; }

 public:
  // Contact callbacks, delivered by the physics system to the behaviours of both objects.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onControllerColliderHit(const ControllerColliderHit&) {}

 private:
  friend struct Sequence::promise_type;
  void unlinkSequence(Sequence::promise_type& p);
  // `operation` is the name kept by the type's description, which outlives the call.
  Sequence delayedCall(std::string_view operation, float delay);

  static constexpr uint32_t kNoSlot = ~0u;

  bool enabled_ = true;
  bool started_ = false;
  bool runnable_ = false;  // started, enabled and on an active object: the per-frame hooks run
  uint8_t baseHooks_ = 0;  // bits of the per-frame hooks found not overridden
  uint32_t hookSlots_[3] = {kNoSlot, kNoSlot, kNoSlot};  // places in the world's per-hook lists
  uint32_t startSlot_ = kNoSlot;                         // place in the world's list waiting for onStart
  Sequence::promise_type* sequences_ = nullptr;          // running top-level sequences
  std::vector<SequenceHandle> invokes_;
};

}  // namespace prowl
