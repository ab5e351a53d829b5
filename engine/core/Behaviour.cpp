// Behaviour: enabled flag and owned sequences.
#include "engine/core/Behaviour.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SequenceScheduler.h"
#include "engine/core/World.h"
#include "engine/scene/TypeInfo.h"

namespace prowl {

// A behaviour keeps its sequences in a doubly linked list threaded through their coroutine
// promises. start puts a sequence at the head, stamps it with a serial and resumes it; stop and
// stopAllSequences destroy a suspended sequence at once but only flag one that is executing, since
// its frame is still in use. invoke wraps a delayed call in such a sequence and keeps the handle,
// so cancelInvoke can stop those calls alone.
uint32_t takeSequenceSerial();

Behaviour::Behaviour() { isBehaviour_ = true; }

Behaviour::~Behaviour() {
  stopAllSequences();
  // A sequence that destroyed its own owner is still running; it ends when it next yields and
  // must not reach back into this behaviour then.
  while (sequences_) unlinkSequence(*sequences_);
}

void Behaviour::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!gameObject().isTemplate()) world().enabledChanged(*this);
}

SequenceHandle Behaviour::start(Sequence sequence) {
  Sequence::Handle h = sequence.release();
  if (!h) return {};
  if (!gameObject().activeInHierarchy() || gameObject().isTemplate()) {
    engine().log().error("Sequence couldn't be started because the game object '" + gameObject().name() +
                         "' is inactive");
    // release took the coroutine away from the Sequence object, so a refused one must be destroyed
    // here or its frame leaks.
    h.destroy();
    return {};
  }
  auto& p = h.promise();
  p.owner = this;
  p.scheduler = &engine().sequences();
  p.top = &p;
  p.serial = takeSequenceSerial();
  p.nextOwned = sequences_;
  if (sequences_) sequences_->prevOwned = &p;
  sequences_ = &p;
  // The handle is made before resuming, because the sequence may end during its first run and p
  // must not be read after that.
  SequenceHandle handle{&p, p.serial};
  engine().sequences().resume(h);
  return handle;
}

void Behaviour::unlinkSequence(Sequence::promise_type& p) {
  if (p.prevOwned) p.prevOwned->nextOwned = p.nextOwned;
  if (p.nextOwned) p.nextOwned->prevOwned = p.prevOwned;
  if (sequences_ == &p) sequences_ = p.nextOwned;
  p.prevOwned = p.nextOwned = nullptr;
  p.owner = nullptr;
}

void Behaviour::stop(SequenceHandle handle) {
  for (auto* p = sequences_; p; p = p->nextOwned) {
    // The address alone is not enough, as a later promise may occupy the same memory; the serial
    // tells them apart. A stale handle matches nothing and is ignored.
    if (p == handle.promise && p->serial == handle.serial) {
      if (p->activeCount > 0)
        p->stopRequested = true;
      else
        Sequence::Handle::from_promise(*p).destroy();
      return;
    }
  }
}

void Behaviour::stopAllSequences() {
  Sequence::promise_type* p = sequences_;
  while (p) {
    // The successor is read first because destroying the coroutine frees the promise that holds
    // the link.
    Sequence::promise_type* next = p->nextOwned;
    if (p->activeCount > 0)
      p->stopRequested = true;  // it is running right now; it ends when it next yields
    else
      Sequence::Handle::from_promise(*p).destroy();
    p = next;
  }
  invokes_.clear();
}

std::size_t Behaviour::runningSequences() const {
  std::size_t n = 0;
  for (auto* p = sequences_; p; p = p->nextOwned) n += !p->stopRequested;
  return n;
}

Sequence Behaviour::delayedCall(std::string_view operation, float delay) {
  co_await seconds(delay);
  type().call(*this, operation, {});
}

void Behaviour::invoke(std::string_view operation, float delay) {
  const OperationInfo* op = type().findOperation(operation);
  if (!op) {
    engine().log().error("Trying to invoke method " + type().name() + "." + std::string(operation) +
                         " that does not exist");
    return;
  }
  // Handles whose sequence has left the list are dropped on each call, so repeated invokes don't
  // pile up finished entries.
  std::erase_if(invokes_, [this](const SequenceHandle& h) {
    for (auto* p = sequences_; p; p = p->nextOwned)
      if (p == h.promise && p->serial == h.serial) return false;
    return true;
  });
  // The description's own copy of the name: a long one costs no allocation per call.
  invokes_.push_back(start(delayedCall(op->name, delay)));
}

void Behaviour::cancelInvoke() {
  for (const auto& h : invokes_) stop(h);
  invokes_.clear();
}

}  // namespace prowl
