// Controller files: the shipped ones load, bad ones are refused naming the file and the place.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/anim/AnimatorControllerLoader.h"
#include "engine/core/DataError.h"

namespace prowl {
namespace {

// Feeds controller JSON to AnimatorControllerLoader from disk and from inline text, then checks
// either the controller it builds or the text of the DataError it throws. The paths start at
// PROWL_SOURCE_DIR, so the working directory of the test run does not matter. In the refusal tests
// a load that returns is the failure, and the exception's message is searched for the file, the
// place and the reason. The tests share only this path, so they can run in any order.
const std::filesystem::path kAnimators = std::filesystem::path(PROWL_SOURCE_DIR) / "assets" / "animators";

// Walks the folder instead of naming files, so a controller added there is covered without an edit
// here.
TEST(AnimatorControllerLoader, EveryShippedControllerLoads) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kAnimators)) {
    if (entry.path().extension() != ".json") continue;
    SCOPED_TRACE(entry.path().string());
    auto ctl = AnimatorControllerLoader::fromFile(entry.path());
    // A controller takes its name from its file: test_prowler.json must load as "test_prowler".
    EXPECT_EQ(ctl->name(), entry.path().stem().string());
    EXPECT_FALSE(ctl->states().empty());
    ++count;
  }
  // An empty folder would skip the loop and pass without checking anything.
  EXPECT_GT(count, 0);
}

// Pins the contents of test_prowler.json, which the scene tests load as well. Changing a state,
// length or event in that file means changing the numbers here and there.
TEST(AnimatorControllerLoader, ReadsStatesTransitionsAndEvents) {
  auto ctl = AnimatorControllerLoader::fromFile(kAnimators / "test_prowler.json");
  ASSERT_EQ(ctl->states().size(), 4u);
  // findState gives an index into states(), not a state. The same holds for defaultState() below.
  const auto& howl = ctl->states()[ctl->findState("Howling")];
  EXPECT_EQ(howl.clip, "howl");
  EXPECT_FLOAT_EQ(howl.length, 2.0f);
  EXPECT_FALSE(howl.loop);
  // An ASSERT, because events[0] on an empty list would be undefined behaviour.
  ASSERT_EQ(howl.events.size(), 1u);
  EXPECT_EQ(howl.events[0].op, "OnRoar");
  EXPECT_EQ(ctl->anyStateTransitions().size(), 1u);
  EXPECT_EQ(ctl->states()[ctl->defaultState()].name, "Idle");
  EXPECT_EQ(ctl->findParameter(AnimatorController::stringToHash("Speed")), ctl->findParameter("Speed"));
}

TEST(AnimatorControllerLoader, RefusesBadData) {
  struct Case {
    const char* what;
    const char* json;
    // Indexes count from 0, so /states/1/name is the second state. Malformed JSON has no document
    // to point into and gives line and column instead: its text is 14 characters long, so the
    // error is at column 15.
    const char* place;   // JSON pointer the message must name
    const char* reason;  // and a word of what was expected
  };
  // Each text is meant to break one rule. A transition with neither conditions nor an exit time is
  // refused by itself, so the cases about other transition faults supply one of the two. The
  // misspelt key case ends up with neither, so the unknown key has to be reported ahead of that
  // rule.
  const Case cases[] = {
      {"malformed", R"({ "states": [ )", "at line 1 column 15:", "well-formed JSON"},
      {"no states", R"({ "states": [] })", "/states", "at least one state"},
      {"transition to a missing state",
       R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "B", "hasExitTime": true } ] })",
       "/transitions/0/to", "no state \"B\""},
      {"transition from a missing state",
       R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "Q", "to": "A", "hasExitTime": true } ] })",
       "/transitions/0/from", "no state \"Q\""},
      {"condition on a missing parameter",
       R"({ "states": [ { "name": "A" } ],
            "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "Run", "op": "true" } ] } ] })",
       "/transitions/0/conditions/0/param", "no parameter \"Run\""},
      {"unknown condition kind",
       R"({ "parameters": [ { "name": "x", "type": "float" } ], "states": [ { "name": "A" } ],
            "transitions": [ { "from": "A", "to": "A",
                               "conditions": [ { "param": "x", "op": "atLeast", "value": 1 } ] } ] })",
       "/transitions/0/conditions/0/op", "\"atLeast\""},
      {"condition that does not suit its parameter",
       R"({ "parameters": [ { "name": "x", "type": "float" } ], "states": [ { "name": "A" } ],
            "transitions": [ { "from": "A", "to": "A",
                               "conditions": [ { "param": "x", "op": "equals", "value": 1 } ] } ] })",
       "/transitions/0/conditions/0/op", "float parameter \"x\""},
      {"numeric condition without a value",
       R"({ "parameters": [ { "name": "x", "type": "int" } ], "states": [ { "name": "A" } ],
            "transitions": [ { "from": "A", "to": "A", "conditions": [ { "param": "x", "op": "less" } ] } ] })",
       "/transitions/0/conditions/0/value", "value"},
      {"transition that would always fire",
       R"({ "states": [ { "name": "A" }, { "name": "B" } ], "transitions": [ { "from": "A", "to": "B" } ] })",
       "/transitions/0", "conditions or"},
      {"misspelt key",
       R"({ "states": [ { "name": "A" } ], "transitions": [ { "from": "A", "to": "A", "hasExitime": true } ] })",
       "/transitions/0/hasExitime", "unknown key"},
      {"unknown parameter type",
       R"({ "parameters": [ { "name": "x", "type": "double" } ], "states": [ { "name": "A" } ] })",
       "/parameters/0/type", "\"double\""},
      {"repeated parameter",
       R"({ "parameters": [ { "name": "x", "type": "bool" }, { "name": "x", "type": "int" } ],
            "states": [ { "name": "A" } ] })",
       "/parameters/1/name", "repeats"},
      {"repeated state", R"({ "states": [ { "name": "A" }, { "name": "A" } ] })", "/states/1/name", "repeats"},
      {"clip without a length", R"({ "states": [ { "name": "A", "clip": "a" } ] })", "/states/0/length", "length"},
      {"zero clip length", R"({ "states": [ { "name": "A", "clip": "a", "length": 0 } ] })", "/states/0/length",
       "above 0"},
      {"event past the clip end",
       R"({ "states": [ { "name": "A", "clip": "a", "length": 1, "events": [ { "time": 1.5, "op": "X" } ] } ] })",
       "/states/0/events/0/time", "within the clip"},
      {"negative blend",
       R"({ "states": [ { "name": "A" } ],
            "transitions": [ { "from": "A", "to": "A", "hasExitTime": true, "duration": -1 } ] })",
       "/transitions/0/duration", "0 seconds or more"},
      {"missing default state", R"({ "states": [ { "name": "A" } ], "defaultState": "B" })", "/defaultState",
       "no state \"B\""},
      {"default on a trigger", R"({ "parameters": [ { "name": "t", "type": "trigger", "default": true } ],
                                   "states": [ { "name": "A" } ] })",
       "/parameters/0/default", "no default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      // The last argument is only the name to quote in the message; the JSON comes from the table.
      AnimatorControllerLoader::fromText(c.json, "bad", "assets/animators/bad.json");
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test at the first one
      // accepted.
      ADD_FAILURE() << "accepted";
    } catch (const DataError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("assets/animators/bad.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.place), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
    }
  }
}

// A missing file has to raise DataError like bad contents do, so callers need only one handler.
TEST(AnimatorControllerLoader, MissingFileNamesIt) {
  try {
    AnimatorControllerLoader::fromFile(kAnimators / "no_such_controller.json");
    FAIL() << "accepted";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("no_such_controller.json"), std::string::npos);
  }
}

}  // namespace
}  // namespace prowl
