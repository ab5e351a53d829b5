// One cue of a cut-scene's timeline: the calls made once its clock reaches `time`.
#pragma once

#include "engine/scene/Binding.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

struct TimelineCue {
  float time = 0;  // seconds of real time since the cut-scene began
  Event<> call;

  static void describe(RecordBuilder<TimelineCue>& r) {
    r.required("time", &TimelineCue::time);
    r.field("call", &TimelineCue::call);
    r.check([](const TimelineCue& cue, const ReadContext& where) {
      if (!(cue.time >= 0)) where.at("time").fail("a time of 0 s or more");
    });
  }
};

}  // namespace prowl
