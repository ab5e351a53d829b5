// Coroutine promise, awaiters and the frame pool that keeps steady frames free of heap allocation.
#include "engine/core/Sequence.h"

#include <algorithm>
#include <array>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SequenceScheduler.h"

namespace prowl {

namespace {

// Coroutine frames come in a few sizes; freed frames are kept per size class and reused. A class
// that runs dry takes a slab as large as all its frames so far, so a behaviour that keeps many
// sequences alive at once (a lens change started every few frames) costs a few allocations while
// the count climbs, and none once it has peaked. The first slab of a class holds 16 KiB of frames,
// so the small waits that every animal of a herd keeps at once fit from the start. Frames never go
// back to the heap.
class FramePool {
 public:
  static constexpr std::size_t kClass = 64;
  static constexpr std::size_t kClasses = 64;  // up to 4 KiB; larger frames use the heap
  static constexpr std::size_t kFirstSlabBytes = 16 * 1024;
  static constexpr std::size_t kFewestFirst = 4;

  static std::size_t classOf(std::size_t size) { return std::max<std::size_t>(1, (size + kClass - 1) / kClass); }

  void* take(std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) return ::operator new(size);
    if (!free_[c]) grow(c);
    Node* n = free_[c];
    free_[c] = n->next;
    return n;
  }

  void give(void* p, std::size_t size) {
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
      ::operator delete(p);
      return;
    }
    auto* n = static_cast<Node*>(p);
    n->next = free_[c];
    free_[c] = n;
  }

 private:
  struct Node {
    Node* next;
  };

  void grow(std::size_t c) {
    const std::size_t frame = c * kClass;
    const std::size_t count = std::max({kFewestFirst, kFirstSlabBytes / frame, made_[c]});
    // The slab's first frame-sized cell links the slabs, so they stay reachable from the pool.
    auto* slab = static_cast<unsigned char*>(::operator new((count + 1) * frame));
    reinterpret_cast<Node*>(slab)->next = slabs_;
    slabs_ = reinterpret_cast<Node*>(slab);
    for (std::size_t i = count; i >= 1; --i) {
      auto* n = reinterpret_cast<Node*>(slab + i * frame);
      n->next = free_[c];
      free_[c] = n;
    }
    made_[c] += count;
  }

  std::array<Node*, kClasses> free_{};
  std::array<std::size_t, kClasses> made_{};
  Node* slabs_ = nullptr;
};

FramePool& pool() {
  static FramePool p;
  return p;
}

uint32_t nextSerial = 1;

}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) { return pool().take(size); }
void Sequence::promise_type::operator delete(void* p, std::size_t size) { pool().give(p, size); }

void Sequence::promise_type::unhandled_exception() {
  if (!scheduler) return;
  try {
    throw;
  } catch (const std::exception& e) {
    scheduler->log().error(std::string("Exception in a sequence: ") + e.what());
  } catch (...) {
    scheduler->log().error("Exception in a sequence");
  }
}

Sequence::promise_type::~promise_type() {
  if (scheduler) scheduler->remove(*this);
  if (owner && top == this) owner->unlinkSequence(*this);
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  // A stopped nest does not go on in the parent; the outermost frame is destroyed once it yields.
  if (p.continuation && !p.top->stopRequested) return p.continuation;
  if (p.continuation) return std::noop_coroutine();
  p.finished = true;
  return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(o.handle_, {});
  }
  return *this;
}

Sequence::~Sequence() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) {
  auto& child = handle_.promise();
  auto& pp = parent.promise();
  if (pp.top->stopRequested) return std::noop_coroutine();
  child.owner = pp.owner;
  child.scheduler = pp.scheduler;
  child.top = pp.top;
  child.continuation = parent;
  child.serial = nextSerial++;
  return handle_;
}

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  auto& p = h.promise();
  if (p.top->stopRequested || !p.scheduler) return;  // destroyed once it has yielded
  p.scheduler->enqueue(p, kind, amount, std::move(until));
}

WaitAwaiter seconds(float s) { return WaitAwaiter{WaitKind::Scaled, s, {}}; }
WaitAwaiter realtime(float s) { return WaitAwaiter{WaitKind::Realtime, s, {}}; }
WaitAwaiter nextFrame() { return WaitAwaiter{WaitKind::NextFrame, 0, {}}; }
WaitAwaiter endOfFrame() { return WaitAwaiter{WaitKind::EndOfFrame, 0, {}}; }
WaitAwaiter fixedStep() { return WaitAwaiter{WaitKind::FixedStep, 0, {}}; }
WaitAwaiter until(std::function<bool()> c) { return WaitAwaiter{WaitKind::Until, 0, std::move(c)}; }

uint32_t takeSequenceSerial() { return nextSerial++; }

}  // namespace prowl
