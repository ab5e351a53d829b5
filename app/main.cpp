// Entry point: parse options, build the engine with every module and the game, run headless or in
// a window. Refused data ends the program with status 2 and one clear message.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Autopilot.h"
#include "BuildId.h"
#include "ConsoleLog.h"
#include "Options.h"
#include "RunRecord.h"
#include "RunReplay.h"
#include "SignalStop.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/AssetsFolder.h"
#include "engine/core/Engine.h"
#include "engine/render/MixerAudio.h"
#include "engine/render/WindowPlatform.h"
#include "engine/scene/SceneManager.h"
#include "engine/setup/Automation.h"
#include "engine/setup/EngineSetup.h"
#include "engine/store/DataFolderLock.h"
#include "engine/store/Store.h"
#include "engine/store/StoreSystem.h"
#include "game/GameSetup.h"

namespace prowl {
namespace {

int runHeadless(Engine& engine, const Options& o, RunRecord* recorder) {
  if (o.demo) {
    Automation automation(engine);
    addGameAutomation(automation, engine);
    if (recorder) recorder->observe(automation);
    return Autopilot(automation, std::cout).run(o.demoMissions) ? 0 : 1;
  }
  if (o.automation) {
    Automation automation(engine);
    addGameAutomation(automation, engine);
    if (recorder) recorder->observe(automation);
    std::string line;
    while (!automation.quitRequested() && std::getline(std::cin, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      std::cout << automation.handleLine(line) << '\n' << std::flush;
    }
    return 0;
  }
  for (long i = 0; (o.frames < 0 || i < o.frames) && !engine.quitRequested(); ++i) engine.frame();
  return 0;
}

// Standard input read on its own thread, so the window keeps drawing while no request comes.
class RequestReader {
 public:
  RequestReader() {
    thread_ = std::thread([this] {
      std::string line;
      while (std::getline(std::cin, line)) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
      }
      std::lock_guard lock(mutex_);
      closed_ = true;
    });
    thread_.detach();  // a blocked read cannot be interrupted; the process ends it
  }
  bool next(std::string& line, bool& closed) {
    std::lock_guard lock(mutex_);
    closed = closed_ && lines_.empty();
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    return true;
  }

 private:
  std::thread thread_;
  std::mutex mutex_;
  std::deque<std::string> lines_;
  bool closed_ = false;
};

int runWindow(Engine& engine, const Options& o, RunRecord* recorder) {
  WindowPlatformOptions options;
  options.window.size = {o.windowWidth, o.windowHeight};
  auto& window = engine.addSystem<WindowPlatform>(options);
  SignalStop::install();  // after the window library installed its own
  if (auto* audio = engine.system<AudioSystem>()) audio->setOutput(std::make_unique<MixerAudio>(&engine.log()));
  std::unique_ptr<Automation> automation;
  std::unique_ptr<RequestReader> reader;
  if (o.demo) {
    // Attract mode: the autopilot plays until a person presses anything, then the game is theirs.
    Automation pilotInput(engine);
    addGameAutomation(pilotInput, engine);
    if (recorder) recorder->observe(pilotInput);
    window.attachAutomation(pilotInput, engine);
    Autopilot pilot(pilotInput, std::cout);
    const std::uint64_t pressesBefore = window.userPresses();
    pilot.setInterrupted([&] { return window.userPresses() != pressesBefore || window.closed(); });
    pilot.run(o.demoMissions);
    if (window.closed()) return 0;
  }
  if (o.automation) {
    automation = std::make_unique<Automation>(engine);
    addGameAutomation(*automation, engine);
    if (recorder) recorder->observe(*automation);
    window.attachAutomation(*automation, engine);
    reader = std::make_unique<RequestReader>();
  }
  long frames = 0;
  while ((o.frames < 0 || frames < o.frames) && window.runFrame(engine)) {
    ++frames;
    if (!reader) continue;
    std::string line;
    bool closed = false;
    while (!automation->quitRequested() && reader->next(line, closed))
      if (line.find_first_not_of(" \t\r") != std::string::npos)
        std::cout << automation->handleLine(line) << '\n' << std::flush;
    if (automation->quitRequested() || closed) break;
  }
  return 0;
}

// A start that cannot go on with what it was given (exit status 2, like refused data).
struct StartError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Frames, requests and device input as recorded, then the verdict: 0 when every digest matched.
int runReplay(Engine& engine, const Options& o, RunReplay& replay) {
  Automation automation(engine);
  addGameAutomation(automation, engine);
  WindowPlatform* window = nullptr;
  if (!o.headless) {
    window = &engine.addSystem<WindowPlatform>(WindowPlatformOptions{});
    if (auto* audio = engine.system<AudioSystem>()) audio->setOutput(std::make_unique<MixerAudio>(&engine.log()));
    SignalStop::install();
  }
  const RecordedRun& run = replay.run();
  for (long k = 0; k < run.frames && !engine.quitRequested(); ++k) {
    replay.handleRequests(automation, k);
    const float dt = replay.frameTime(k + 1).value_or(run.fixedDt);
    if (window) {
      if (!window->runFrame(engine, dt)) break;
    } else {
      engine.frame(dt);
    }
  }
  const long done = static_cast<long>(engine.time().frameCount);
  if (!replay.divergedAt() && done == run.frames) {
    replay.handleRequests(automation, run.frames);
    replay.checkEnd(engine);
  }
  char digest[20];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(replay.lastDigest()));
  if (auto at = replay.divergedAt()) {
    std::cerr << "prowl: the replay differs from the recording at frame " << *at << " (world digest " << digest
              << "); the game no longer plays the same\n";
    return 1;
  }
  if (done != run.frames) {
    std::cerr << "prowl: the replay stopped at frame " << done << " of " << run.frames << "\n";
    return 1;
  }
  std::cout << "replay matched the recording: " << run.frames << " frames, world digest " << digest << std::endl;
  return 0;
}

// The recording, refused when it is damaged or was made by another build.
RecordedRun readRecording(const Options& o) {
  RecordedRun run = RecordedRun::readFile(o.replay);
  const std::string build = buildId();
  if (run.build != build)
    throw StartError(o.replay.string() + " was recorded by another build of the game (" + run.build + "; this one is " +
                     build + "), so it would not play the same; record it again");
  return run;
}

// A scratch data folder holding the progress the recording started from, so a replay never
// touches the player's own.
std::filesystem::path scratchDataDir(const RecordedRun& run) {
  const auto dir = std::filesystem::temp_directory_path() / ("prowl-replay-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  Store store(dir / StoreSystem::kFileName);
  for (const auto& [key, p] : run.prefs) {
    if (p.isFloat)
      store.setFloat(key, p.floatValue);
    else
      store.setInt(key, p.intValue);
  }
  return dir;
}

// A replay's scratch data folder, removed however the run ends, a refused start included. Declared
// before the engine, so the store has closed its file when the folder goes.
struct ScratchFolder {
  std::filesystem::path path;
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

RecordedRun recordingHeader(const Options& o, Engine& engine) {
  RecordedRun h;
  h.build = buildId();
  h.seed = o.seed;
  h.scene = o.scene;
  h.platform = o.platform;
  h.fixedDt = o.fixedDt;
  h.window = !o.headless;
  if (auto* store = engine.system<StoreSystem>())
    for (const auto& [key, v] : store->store().entries())
      h.prefs[key] = {v.type == Store::Type::Float, v.intValue, v.floatValue};
  return h;
}

// The assets folder the game runs with: --assets, else the one beside the executable.
std::filesystem::path assetsFolder(const Options& o) {
  std::error_code ec;
  if (!o.assetsDir.empty()) {
    if (!std::filesystem::is_directory(o.assetsDir, ec))
      throw StartError("--assets " + o.assetsDir.string() + ": no such folder");
    return o.assetsDir;
  }
  auto found = assetsFolderBesideExecutable();
  if (found.empty())
    throw StartError("cannot find the game's assets (share/prowl/assets beside the executable's folder); " +
                     std::string("give their folder with --assets DIR"));
  return found;
}

// The scenes a --scene may name, for the message that refuses an unknown one.
std::string sceneNames(const Engine& engine) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(engine.assetPath("scenes"), ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  std::string list;
  for (const auto& n : names) list += (list.empty() ? "" : ", ") + n;
  return list.empty() ? "none" : list;
}

int run(const Options& o) {
  std::optional<RecordedRun> recording;
  if (!o.replay.empty()) {
    if (o.demo || o.automation)
      throw StartError("--replay plays the recorded input; it takes no --demo or --automation");
    recording = readRecording(o);
  }
  EngineConfig config;
  config.assetsDir = assetsFolder(o);
  config.headless = o.headless;
  config.fixedDeltaTime = o.fixedDt;
  config.dataDir = o.dataDir;
  config.seed = o.seed;
  config.platform = o.platform;
  config.startScene = o.scene;
  ScratchFolder scratch;
  if (recording) {
    config.seed = recording->seed;
    config.platform = recording->platform;
    config.startScene = recording->scene;
    config.fixedDeltaTime = recording->fixedDt;
    config.dataDir = scratch.path = scratchDataDir(*recording);
  }
  // The demo's standard output is its timeline; the engine's lines go beside it. Made before the
  // engine, so it outlives every line the engine writes.
  ConsoleLog console(o.demo);
  Engine engine(config);
  if (o.demo && o.automation) {
    std::cerr << "prowl: --demo and --automation both want to drive the game; choose one\n";
    return 2;
  }
  engine.scenes().checkBuildOrder();
  if (auto why = noDisplayRefusal(o)) throw StartError(*why);
  if (!config.startScene.empty() && !engine.scenes().exists(config.startScene))
    throw StartError("no scene named '" + config.startScene + "'; the scenes are: " + sceneNames(engine));
  engine.log().setSink([&o, &console](const LogLine& l) {
    if (o.automation) return;  // standard output carries the protocol; lines are read with `log`
    console.write(l);
  });
  // Before the store opens the folder's file: a second game on it would save over the first.
  DataFolderLock lock(engine.dataDir());
  if (!lock.held()) throw StartError(lock.problem());
  if (!lock.note().empty()) engine.log().info(lock.note());
  installEngineModules(engine);
  installGame(engine);
  engine.addSystem<SignalStop>();
  SignalStop::install();
  RunRecord* recorder = o.record.empty() ? nullptr : &engine.addSystem<RunRecord>(o.record, recordingHeader(o, engine));
  RunReplay* replay = recording ? &engine.addSystem<RunReplay>(std::move(*recording)) : nullptr;
  if (!config.startScene.empty())
    engine.scenes().loadNow(config.startScene);
  else if (!engine.scenes().buildOrder().empty())
    engine.scenes().loadNow(0);
  int code = 0;
  if (replay) {
    try {
      code = runReplay(engine, o, *replay);
    } catch (const WindowError& e) {
      std::cerr << "prowl: cannot open the window (" << e.what() << "); run with --headless\n";
      code = 1;
    }
  } else if (o.headless) {
    code = runHeadless(engine, o, recorder);
  } else {
    try {
      code = runWindow(engine, o, recorder);
    } catch (const WindowError& e) {
      std::cerr << "prowl: cannot open the window (" << e.what() << "); run with --headless\n";
      code = 1;
    }
  }
  if (recorder && !recorder->finish(engine) && code == 0) code = 1;
  engine.shutdown();
  engine.log().setSink(nullptr);
  console.flush();
  return SignalStop::received() ? SignalStop::exitStatus() : code;
}

}  // namespace
}  // namespace prowl

int main(int argc, char** argv) {
  prowl::Options options;
  if (auto code = prowl::parseOptions(argc, argv, options)) return *code;
  try {
    return prowl::run(options);
  } catch (const prowl::DataError& e) {
    std::cerr << "prowl: " << e.what() << '\n';
    return 2;
  } catch (const prowl::StartError& e) {
    std::cerr << "prowl: " << e.what() << '\n';
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "prowl: " << e.what() << '\n';
    return 1;
  }
}
