// Timed sequences: C++20 coroutines owned by a behaviour, resumed by the engine after their waits.
//
//   Sequence Foo::Run() { co_await seconds(2); co_await realtime(1); co_await nextFrame(); }
//   start(Run());   // runs at once up to the first wait
//
// A wait resumes on a later frame, never in the frame it waited in (end-of-frame waits resume at
// the end of the current frame). Deactivating the owner's object or destroying the owner stops it.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace prowl {

class Behaviour;
class SequenceScheduler;

enum class WaitKind : uint8_t { None, Scaled, Realtime, NextFrame, EndOfFrame, FixedStep, Until, Child };

class Sequence {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Behaviour* owner = nullptr;
    SequenceScheduler* scheduler = nullptr;
    promise_type* top = this;  // the outermost sequence of a nest
    std::coroutine_handle<> continuation;
    // Owner's list of running top-level sequences.
    promise_type* prevOwned = nullptr;
    promise_type* nextOwned = nullptr;
    // Wait state, kept by the scheduler.
    WaitKind wait = WaitKind::None;
    int waitIndex = -1;
    int readyIndex = -1;
    double wakeAt = 0;
    long waitFrame = 0;
    std::function<bool()> until;
    bool stopRequested = false;
    bool finished = false;
    int activeCount = 0;  // resumptions in progress; a running sequence is destroyed only after it yields
    uint32_t serial = 0;

    Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    ~promise_type();

    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);
  };

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();

  // Awaiting a sequence runs it as a child: the parent goes on when the child ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume() const noexcept {}

  Handle release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Identifies one started sequence so it can be stopped alone; stale handles are harmless.
struct SequenceHandle {
  Sequence::promise_type* promise = nullptr;
  uint32_t serial = 0;
};

struct WaitAwaiter {
  WaitKind kind;
  double amount = 0;
  std::function<bool()> until;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter seconds(float s);   // scaled game time
WaitAwaiter realtime(float s);  // unscaled; runs while the time scale is 0
WaitAwaiter nextFrame();
WaitAwaiter endOfFrame();
WaitAwaiter fixedStep();
WaitAwaiter until(std::function<bool()> condition);  // checked once a frame

}  // namespace prowl
