// Waiting sequences by kind; each list keeps its order and tolerates removal while it is walked.
#include "engine/core/SequenceScheduler.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace prowl {

namespace {
// Parks suspended sequences in one list per wait kind and resumes them once they are due. A wait
// enters through enqueue, which keeps the wake condition in the promise; a resume step then has
// collect move the due entries to ready_, and runReady resumes them in that order. The promise
// carries its index into the list that holds it, so remove can blank the entry even while a list
// is walked. The lists own nothing: a promise takes itself out in its destructor.
constexpr double kEpsilon = 1e-6;
}

SequenceScheduler::SequenceScheduler(const Time& time, Log& log) : time_(time), log_(log) {
  for (auto* l : {&scaled_, &realtime_, &nextFrame_, &endOfFrame_, &fixedStep_, &until_, &ready_}) l->reserve(256);
}

SequenceScheduler::~SequenceScheduler() = default;

std::vector<Sequence::promise_type*>& SequenceScheduler::listFor(WaitKind kind) {
  switch (kind) {
    case WaitKind::Scaled:
      return scaled_;
    case WaitKind::Realtime:
      return realtime_;
    case WaitKind::NextFrame:
      return nextFrame_;
    case WaitKind::EndOfFrame:
      return endOfFrame_;
    case WaitKind::FixedStep:
      return fixedStep_;
    default:
      return until_;
  }
}

void SequenceScheduler::enqueue(Sequence::promise_type& p, WaitKind kind, double amount,
                                std::function<bool()> condition) {
  // A promise stands in one list at a time, so an earlier wait is dropped before its index is
  // overwritten.
  remove(p);
  p.wait = kind;
  // Counts fixed steps for a fixed-step wait and frames for the other kinds; the ready tests
  // compare it with the same counter.
  p.waitFrame = kind == WaitKind::FixedStep ? time_.fixedStepCount : time_.frameCount;
  if (kind == WaitKind::Scaled) p.wakeAt = time_.time + amount;
  if (kind == WaitKind::Realtime) p.wakeAt = time_.realtimeSinceStartup + amount;
  p.until = std::move(condition);
  auto& list = listFor(kind);
  p.waitIndex = static_cast<int>(list.size());
  list.push_back(&p);
}

void SequenceScheduler::remove(Sequence::promise_type& p) {
  if (p.wait == WaitKind::None) return;
  // An entry picked by collect has left its wait list, so just one of the two places needs
  // blanking.
  if (p.readyIndex >= 0) {
    ready_[static_cast<std::size_t>(p.readyIndex)] = nullptr;
  } else if (p.waitIndex >= 0) {
    listFor(p.wait)[static_cast<std::size_t>(p.waitIndex)] = nullptr;
  }
  p.readyIndex = p.waitIndex = -1;
  p.wait = WaitKind::None;
}

void SequenceScheduler::collect(std::vector<Sequence::promise_type*>& list,
                                bool (*ready)(const Sequence::promise_type&, const Time&)) {
  const std::size_t n = list.size();
  std::size_t w = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Sequence::promise_type* p = list[i];
    if (!p) continue;
    if (ready(*p, time_)) {
      p->waitIndex = -1;
      p->readyIndex = static_cast<int>(ready_.size());
      ready_.push_back(p);
      list[i] = nullptr;
    } else {
      // Cleared before list[w] is written, because w may equal i. With [A, null, B, C] and B due,
      // A stays at 0, C moves to 1 and the list shrinks to 2.
      list[i] = nullptr;
      list[w] = p;
      p->waitIndex = static_cast<int>(w);
      ++w;
    }
  }
  // Entries added while conditions ran sit past n; keep them.
  for (std::size_t i = n; i < list.size(); ++i) {
    if (Sequence::promise_type* p = list[i]) {
      list[w] = p;
      p->waitIndex = static_cast<int>(w);
      ++w;
    }
  }
  list.resize(w);
}

void SequenceScheduler::runReady() {
  for (std::size_t i = 0; i < ready_.size(); ++i) {
    Sequence::promise_type* p = ready_[i];
    if (!p) continue;
    // Detached before resuming: the sequence may wait again or be destroyed during the call, and
    // neither may find a stale index here.
    ready_[i] = nullptr;
    p->readyIndex = -1;
    p->wait = WaitKind::None;
    p->until = nullptr;
    resume(Sequence::Handle::from_promise(*p));
  }
  ready_.clear();
}

void SequenceScheduler::resume(Sequence::Handle h) {
  // Read first, because a child's frame may be gone once resume returns. The count puts off
  // destruction while an outer resumption of the same nest is still running.
  Sequence::promise_type* top = h.promise().top;
  ++top->activeCount;
  h.resume();
  --top->activeCount;
  if (top->activeCount == 0 && (top->finished || top->stopRequested)) Sequence::Handle::from_promise(*top).destroy();
}

void SequenceScheduler::resumeFrameWaits() {
  collect(scaled_, [](const Sequence::promise_type& p, const Time& t) {
    // The frame test makes even seconds(0) wait for a later frame; the tolerance keeps rounding in
    // the summed time from costing an extra one.
    return t.frameCount > p.waitFrame && t.time + kEpsilon >= p.wakeAt;
  });
  collect(realtime_, [](const Sequence::promise_type& p, const Time& t) {
    return t.frameCount > p.waitFrame && t.realtimeSinceStartup + kEpsilon >= p.wakeAt;
  });
  collect(nextFrame_, [](const Sequence::promise_type& p, const Time& t) { return t.frameCount > p.waitFrame; });
  collect(until_, [](const Sequence::promise_type& p, const Time& t) {
    if (t.frameCount <= p.waitFrame) return false;
    try {
      return p.until && p.until();
    } catch (...) {
      return true;  // a failing condition ends the wait rather than hanging the sequence
    }
  });
  runReady();
}

void SequenceScheduler::resumeEndOfFrame() {
  // Needs no frame test. A sequence that waits for the end of the frame again while runReady
  // resumes it is enqueued after this collect, so it stays for the next call.
  collect(endOfFrame_, [](const Sequence::promise_type&, const Time&) { return true; });
  runReady();
}

void SequenceScheduler::resumeFixedStep() {
  collect(fixedStep_, [](const Sequence::promise_type& p, const Time& t) { return t.fixedStepCount > p.waitFrame; });
  runReady();
}

std::size_t SequenceScheduler::pending() const {
  std::size_t n = 0;
  for (auto* l : {&scaled_, &realtime_, &nextFrame_, &endOfFrame_, &fixedStep_, &until_})
    for (auto* p : *l) n += p != nullptr;
  return n;
}

}  // namespace prowl
