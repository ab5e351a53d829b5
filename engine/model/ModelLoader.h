// Reads models from JSON (assets/models/<name>.json) and refuses bad ones with a DataError.
//
// Format (unknown keys are refused, so a misspelt key never goes unnoticed):
//   {
//     "segments": 16,                      // optional: sides of round shapes, 3..64
//     "coat": {                            // optional: marks painted over the coat parts
//       "pattern": "rosettes",             //   plain | spots | rosettes | stripes
//       "mark": "#2a1e12",                 //   colour of the marks (default near black)
//       "belly": [0.95, 0.9, 0.8],         //   the paler underside (default cream)
//       "scale": 0.16,                     //   metres between marks, 0.02..10
//       "segments": 48,                    //   sides of the round coat parts, 3..64
//       "farSegments": 8 },                //   fewest sides of their coarse forms, 3..64: the fine
//                                          //   sides are halved down to it for shadows, and for
//                                          //   distant draws while the marks keep 2 vertices each
//     "parts": [                           // at least one; names unique
//       { "name": "body",
//         "shape": "capsule",              // box | sphere | capsule | cylinder | cone | none
//         "parent": "root",                // optional: a part listed earlier; none = model root
//         "position": [0, 0.9, 0],         // pivot in the parent's frame, metres (default 0)
//         "rotation": [90, 0, 0],          // Euler degrees, roll z then pitch x then yaw y (default 0)
//         "scale": [0.5, 1.4, 0.5],        // the shape's extents in metres, each > 0 (default 1)
//         "offset": [0, -0.3, 0],          // shape centre from the pivot in the part's frame (default 0)
//         "color": [0.8, 0.6, 0.3],        // [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb[aa]"
//         "coat": true,                    // optional: takes the renderer's colour override
//         "shade": 0.8,                    // optional (> 0): the override is multiplied by it here
//         "role": "body" }                 // optional: body neck head jaw ear tail leg_fl leg_fr
//     ]                                    //   leg_bl leg_br; drives the procedural pose
//   }
// Axes as everywhere in the engine: x right, y up, z forward (the model faces +z). Scales belong to
// the part alone: a child is placed in its parent's pivot frame (position and rotation), so
// stretching a body never shears its legs. Legs pivot at the hip or shoulder, so give them a pivot
// at the joint and an offset that hangs the shape below it.
#pragma once

#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/model/Model.h"

namespace prowl {

class ModelLoader {
 public:
  // `file` names the source in error messages; the model takes `name`.
  static std::shared_ptr<const Model> fromJson(const nlohmann::json& doc, const std::string& name,
                                               const std::string& file);
  static std::shared_ptr<const Model> fromText(const std::string& text, const std::string& name,
                                               const std::string& file);
  // The model takes the file's stem as its name. Throws DataError when the file is missing,
  // malformed or inconsistent.
  static std::shared_ptr<const Model> fromFile(const std::filesystem::path& path);
};

}  // namespace prowl
