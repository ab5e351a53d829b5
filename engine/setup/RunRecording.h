// A recorded run: the build and options it was made with, the store it started from, and every
// input in order with the number of frames completed before it (automation requests, device
// events, the frame times of a window run), with world digests along the way. Written as JSON
// lines; the last line carries a checksum of all the others, so a damaged file is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/DeviceEvent.h"

namespace prowl {

struct RecordedRun {
  struct Entry {
    enum class Kind { Request, Device, FrameTime, Digest };
    Kind kind = Kind::Request;
    long frame = 0;       // frames completed before it (a frame time: the frame it ran)
    std::string request;  // Request: the automation request, as JSON text
    DeviceEvent device;   // Device
    float dt = 0;         // FrameTime
    std::uint64_t digest = 0;
  };
  struct Pref {
    bool isFloat = false;
    int intValue = 0;
    float floatValue = 0;
  };

  std::string build;
  std::uint64_t seed = 1;
  std::string scene;
  std::string platform = "desktop";
  float fixedDt = 1.0f / 60.0f;
  bool window = false;
  std::map<std::string, Pref> prefs;
  std::vector<Entry> entries;
  long frames = 0;  // frames the run lasted
  std::uint64_t finalDigest = 0;

  // The whole file; the header line first, the checksum line last.
  std::string write() const;
  // Refuses a damaged or malformed file with a message that names the line and what was wrong.
  static RecordedRun read(std::string_view text, const std::string& file);
  static RecordedRun readFile(const std::filesystem::path& path);
};

// Appends to a recording file as the run goes, so a run that ends badly still leaves what it did.
class RunRecorder {
 public:
  // The header, before the first frame.
  RunRecorder(const std::filesystem::path& path, const RecordedRun& header);
  ~RunRecorder();
  RunRecorder(const RunRecorder&) = delete;
  RunRecorder& operator=(const RunRecorder&) = delete;
  bool ok() const { return ok_; }
  const std::filesystem::path& path() const { return path_; }
  void add(const RecordedRun::Entry& e);
  // The closing line with the final digest and the checksum; false if the file could not be written.
  bool finish(long frames, std::uint64_t finalDigest);

 private:
  void line(const std::string& text);

  std::filesystem::path path_;
  std::FILE* out_ = nullptr;
  std::uint64_t checksum_;
  bool ok_ = true;
};

}  // namespace prowl
