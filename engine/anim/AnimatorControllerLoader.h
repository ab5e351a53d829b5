// Reads animator controllers from JSON (assets/animators/<name>.json) and refuses bad ones.
//
// Format (unknown keys are refused everywhere, so a misspelt key never goes unnoticed):
//   {
//     "parameters": [                              // optional
//       { "name": "Speed", "type": "float", "default": 0 },   // default optional (0 / false)
//       { "name": "Stage", "type": "int",   "default": 2 },
//       { "name": "Grounded", "type": "bool", "default": true },
//       { "name": "Howl", "type": "trigger" }                  // triggers take no default
//     ],
//     "defaultState": "Idle",                     // optional: the first state
//     "states": [                                  // at least one; names unique
//       { "name": "Idle", "clip": "idle", "length": 1.2, "loop": true,
//         "speed": 1, "speedParameter": "MotionSpeed",   // optional; float parameter as factor
//         "events": [ { "time": 0.4, "op": "PlayFootstep" } ] },
//       { "name": "Empty" }                        // no clip: no length and no events
//     ],
//     "transitions": [                             // optional; checked in file order
//       { "from": "Idle", "to": "Howling",
//         "conditions": [ { "param": "Howl", "op": "trigger" } ],
//         "duration": 0.1 },                        // blend seconds, default 0
//       { "from": "Howling", "to": "Idle", "hasExitTime": true, "exitTime": 0.9 },
//       { "from": "*", "to": "Dead", "conditions": [ { "param": "death", "op": "trigger" } ],
//         "canTransitionToSelf": false }            // "*" is any state; self off by default
//     ]
//   }
// State fields: "length" (seconds, > 0) is required with a clip; "loop" false and "speed" 1 by default;
// event times lie within [0, length]. Condition ops: "greater"/"less" with a number "value" (float
// and int parameters), "equals"/"notEquals" with an integer "value" (int parameters), "true"/"false"
// (bool parameters), "trigger" (trigger parameters). A transition needs conditions or an exit time;
// "exitTime" is the source state's normalised time (below 1 on a looping state: once every loop).
// Any-state transitions are tried before the current state's own.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/anim/AnimatorController.h"

namespace prowl {

class AnimatorControllerLoader {
 public:
  // `file` names the source in error messages; the controller takes `name`.
  static std::shared_ptr<const AnimatorController> fromJson(const nlohmann::json& doc, const std::string& name,
                                                            const std::string& file);
  static std::shared_ptr<const AnimatorController> fromText(const std::string& text, const std::string& name,
                                                            const std::string& file);
  // Throws DataError naming the file when it is missing, malformed or inconsistent.
  static std::shared_ptr<const AnimatorController> fromFile(const std::filesystem::path& path);
};

}  // namespace prowl
