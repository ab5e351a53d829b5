// Two separate prowl processes given the same seed, scene and scripted input agree on everything
// the world holds, so no run depends on state left in a process by an earlier one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>

#include "engine/core/Engine.h"
#include "engine/scene/TypeInfo.h"
#include "engine/setup/EngineSetup.h"
#include "game/GameSetup.h"
#include "tests/support/ProwlProcess.h"
#include "tests/support/TestSupport.h"

namespace prowl {
namespace {

using nlohmann::json;

// Input at the start of a frame, as a player would give it: walk, sprint, turn, jump, attack.
const std::map<int, std::vector<json>> kScript = {
    {5, {{{"op", "axis"}, {"name", "Vertical"}, {"value", 1}}}},
    {20, {{{"op", "key"}, {"key", "LeftShift"}, {"action", "down"}}}},
    {30, {{{"op", "axis"}, {"name", "Mouse X"}, {"value", 60}}}},
    {60, {{{"op", "key"}, {"key", "Space"}, {"action", "tap"}}}},
    {80, {{{"op", "key"}, {"key", "F"}, {"action", "tap"}}}},
    {100, {{{"op", "axis"}, {"name", "Horizontal"}, {"value", -1}}}},
    {120, {{{"op", "key"}, {"key", "P"}, {"action", "tap"}}}},
};
// With 150 frames and a digest every 30, the world is read after frames 30, 60, 90, 120 and 150.
// The count must stay above the last scripted frame, 120, or that input is never sent.
constexpr int kFrames = 150;
constexpr int kDigestEvery = 30;

// Writes the world of a running game as text, so that two runs can be compared as plain strings.
// It asks for everything through automation requests and keeps only references, so the process and
// the type registry must outlive it.
class Digest {
 public:
  Digest(test::ProwlProcess& p, const TypeRegistry& types) : p_(p), types_(types) {}

  // Every object under the roots: activity, pose, and every readable field of its components.
  std::string of(const std::vector<std::string>& roots) {
    out_.clear();
    for (const auto& r : roots) walk("/" + r);
    return out_;
  }

 private:
  // A refused request, or an answer without "ok", marks the test as failed but does not stop it;
  // the answer is returned either way.
  json ask(const json& req) {
    json a = p_.request(req);
    if (a.value("ok", false) != true) ADD_FAILURE() << req.dump() << " -> " << a.dump();
    return a;
  }

  // Goes depth first, a parent before its children, in the order the game lists them, so a changed
  // order also shows as a difference.
  void walk(const std::string& path) {
    json o = ask({{"op", "object"}, {"object", path}});
    out_ += path + ' ' + o["activeInHierarchy"].dump() + ' ' + o["position"].dump() + ' ' + o["rotation"].dump() + '\n';
    for (const auto& c : o["components"]) {
      const TypeInfo* type = types_.find(c.get<std::string>());
      // The registry supplies the field names to ask for, so a component type it does not know
      // adds nothing to the digest.
      if (!type) continue;
      for (const FieldInfo* f : type->fields()) {
        // A field without a getter cannot be read.
        if (!f->get) continue;
        json v = ask({{"op", "get"}, {"object", path}, {"component", c}, {"field", f->name}});
        out_ += "  " + c.get<std::string>() + '.' + f->name + '=' + v["value"].dump() + '\n';
      }
    }
    for (const auto& child : o["children"]) walk(path + "/" + child.get<std::string>());
  }

  test::ProwlProcess& p_;
  const TypeRegistry& types_;
  std::string out_;
};

std::vector<std::string> play(const std::string& tag, const TypeRegistry& types,
                              const std::filesystem::path& sceneFile) {
  // Both runs share this test's process id, so the tag is what gives each a data folder of its
  // own.
  const auto data = std::filesystem::temp_directory_path() / ("prowl-det-" + tag + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  test::ProwlProcess p(
      {"--headless", "--automation", "--seed", "7", "--scene", "TestYard", "--data-dir", data.string()});
  Digest digest(p, types);
  std::vector<std::string> roots;
  const json scene = json::parse(std::ifstream(sceneFile));
  // The scene file's top-level objects are the starting points; what lies outside them is not in
  // the digest.
  for (const auto& o : scene["objects"]) roots.push_back(o["name"]);
  std::vector<std::string> digests;
  // Input goes in before the step, so the entry for frame 5 acts in the step whose answer says
  // frame 6.
  for (int frame = 0; frame < kFrames; ++frame) {
    if (auto it = kScript.find(frame); it != kScript.end()) {
      for (const json& req : it->second) EXPECT_EQ(p.request(req)["ok"], true) << req.dump();
    }
    EXPECT_EQ(p.request({{"op", "step"}, {"frames", 1}})["frame"], frame + 1);
    if ((frame + 1) % kDigestEvery == 0) digests.push_back(digest.of(roots));
  }
  // The log, less the wall-clock times some lines report.
  digests.push_back(std::regex_replace(p.request({{"op", "log"}}).dump(), std::regex("[0-9]+ ms"), "N ms"));
  EXPECT_EQ(p.request({{"op", "quit"}})["ok"], true);
  EXPECT_EQ(p.wait(), 0);
  std::filesystem::remove_all(data);
  return digests;
}

// The engine built here runs no frames: it supplies the type registry and the path of the scene
// file, while the game runs in the two child processes.
TEST(ProcessDeterminismTest, TwoProcessesWithTheSameSeedAndInputAgree) {
  Engine engine(test::testConfig());
  installEngineModules(engine);
  installGame(engine);
  const auto scene = engine.assetPath("scenes/TestYard.json");
  const auto a = play("a", engine.types(), scene);
  const auto b = play("b", engine.types(), scene);
  ASSERT_EQ(a.size(), b.size());
  // Five digests of the world and the log make 150 / 30 + 1 = 6 entries.
  ASSERT_EQ(a.size(), kFrames / kDigestEvery + 1);
  // Stops before the last entry, which is the log and is compared by itself below.
  for (std::size_t i = 0; i + 1 < a.size(); ++i) {
    EXPECT_EQ(a[i], b[i]) << "processes differ at frame " << (i + 1) * kDigestEvery;
    EXPECT_EQ(a[i].find("nan"), std::string::npos) << a[i];
    EXPECT_NE(a[i].find("CheetahController."), std::string::npos) << "the digest reads the player's fields";
  }
  EXPECT_EQ(a.back(), b.back()) << "the logs differ";
  // Compares frame 30 with frame 150, the entry just before the log; two runs in which nothing
  // moved would agree without proving much.
  EXPECT_NE(a.front(), a[a.size() - 2]) << "the player moved between the first and the last digest";
}

}  // namespace
}  // namespace prowl
