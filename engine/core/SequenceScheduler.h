// Keeps the waiting sequences by kind and resumes them at their place in the frame.
#pragma once

#include <vector>

#include "engine/core/Sequence.h"

namespace prowl {

class Log;
struct Time;

class SequenceScheduler {
 public:
  SequenceScheduler(const Time& time, Log& log);
  ~SequenceScheduler();

  void enqueue(Sequence::promise_type& p, WaitKind kind, double amount, std::function<bool()> until);
  void remove(Sequence::promise_type& p);

  // Frame step 6: scaled, real-time, next-frame and until waits.
  void resumeFrameWaits();
  void resumeEndOfFrame();
  void resumeFixedStep();

  std::size_t pending() const;
  Log& log() { return log_; }
  const Time& time() const { return time_; }

  // A resumed sequence may start, stop or destroy others; the ready list tolerates that.
  void resume(Sequence::Handle h);

 private:
  std::vector<Sequence::promise_type*>& listFor(WaitKind kind);
  void collect(std::vector<Sequence::promise_type*>& list, bool (*ready)(const Sequence::promise_type&, const Time&));
  void runReady();

  const Time& time_;
  Log& log_;
  std::vector<Sequence::promise_type*> scaled_, realtime_, nextFrame_, endOfFrame_, fixedStep_, until_;
  std::vector<Sequence::promise_type*> ready_;
};

}  // namespace prowl
