// A headless engine with the ui module, inline scenes, a recorder of bound calls, and pointer helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/TypeBuilder.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/TestSupport.h"

namespace prowl::uitest {

// Bound operations write what they received here.
class Recorder : public Behaviour {
 public:
  // Scene data binds callbacks to these operations by name. Their entries go into one list in call
  // order, so a test can compare the order and the arguments together.
  static void describe(TypeBuilder<Recorder>& t) {
    t.name("Recorder");
    t.op("Clicked", [](Recorder& r) { r.calls.push_back("Clicked"); });
    t.op("Value", [](Recorder& r, float v) { r.calls.push_back("Value " + fmt(v)); });
    t.op("Flag", [](Recorder& r, bool v) { r.calls.push_back(std::string("Flag ") + (v ? "on" : "off")); });
    t.op("Named", [](Recorder& r, std::string s) { r.calls.push_back("Named " + s); });
    t.op("Dragged", [](Recorder& r) { r.calls.push_back("Dragged"); });
  }
  // std::to_string writes six decimals, so 0.25 arrives as "0.250000" and leaves as "0.25". For 10
  // the loop stops at the point, which keeps the zero of the whole part, and the point is then
  // dropped.
  static std::string fmt(float v) {
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  std::vector<std::string> calls;
};

class UiFixture : public ::testing::Test {
 protected:
  // The ui module goes in before its system is required, and Recorder is registered before a test
  // loads a scene that names it.
  UiFixture() : engine(test::testConfig()) {
    installUi(engine);
    engine.types().add<Recorder>();
    ui = &engine.require<UiSystem>();
    input = &engine.require<InputSystem>().input();
  }

  // Takes the JSON list of root objects and wraps it into a scene document.
  void load(const std::string& objectsJson) { test::loadScene(engine, R"({"objects":)" + objectsJson + "}"); }
  // Throws on a wrong path, so the test fails with the path in the message instead of
  // dereferencing null.
  GameObject& find(const char* path) {
    GameObject* o = engine.world().find(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  template <class T>
  T& get(const char* path) {
    T* c = find(path).getComponent<T>();
    if (!c) throw std::runtime_error(std::string("no component on ") + path);
    return *c;
  }
  std::vector<std::string>& calls(const char* path = "/Canvas/Log") { return get<Recorder>(path).calls; }

  // Reference-frame point (y up) to window pixels of the default 1920 x 1080 headless window.
  static glm::vec2 px(glm::vec2 ref) { return {ref.x, 1080 - ref.y}; }
  void mouseTo(glm::vec2 ref) { input->mouseMoveEvent(px(ref), {0, 0}); }
  // Runs a frame after the button event, so that press and release are handled in separate frames.
  void press(glm::vec2 ref) {
    mouseTo(ref);
    input->mouseButtonEvent(0, true);
    engine.frame();
  }
  void release(glm::vec2 ref) {
    mouseTo(ref);
    input->mouseButtonEvent(0, false);
    engine.frame();
  }
  void tap(glm::vec2 ref) {
    press(ref);
    release(ref);
  }

  // Owns what ui and input point to; neither pointer may be used beyond the engine's life.
  Engine engine;
  UiSystem* ui = nullptr;
  Input* input = nullptr;
};

// A component entry for a rectangle: anchors at a point, given pivot-centred position and size.
inline std::string rect(float x, float y, float w, float h) {
  // With anchors and pivot at zero, x and y are the lower-left corner: rect(100, 100, 200, 100)
  // covers x 100 to 300 and y 100 to 200 of its parent.
  return R"({"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,0],"pivot":[0,0],"anchoredPosition":[)" +
         std::to_string(x) + "," + std::to_string(y) + R"(],"sizeDelta":[)" + std::to_string(w) + "," +
         std::to_string(h) + "]}";
}

}  // namespace prowl::uitest
