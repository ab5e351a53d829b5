// Recorded runs: refused with a DataError or read, never anything else. Each input is read as it
// is and once more with a valid closing line, so the lines behind the checksum are reached too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzEngine.h"
#include "engine/core/DataError.h"
#include "engine/setup/RunRecording.h"

namespace {

std::string closed(const std::string& body) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const unsigned char c : body) h = (h ^ c) * 0x100000001b3ull;
  // The closing line's own values are inside the checksum too.
  for (const unsigned char c : std::string("end 1000000 digest 0000000000000000")) h = (h ^ c) * 0x100000001b3ull;
  char end[160];
  std::snprintf(end, sizeof end, "{\"end\":1000000,\"digest\":\"%016llx\",\"checksum\":\"%016llx\"}\n", 0ull,
                static_cast<unsigned long long>(h));
  return body + end;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string input = prowl::fuzz::text(data, size);
  for (const std::string& text : {input, closed(input.empty() || input.back() == '\n' ? input : input + "\n")}) {
    try {
      const prowl::RecordedRun run = prowl::RecordedRun::read(text, "fuzz.rec");
      // What was read writes back to what reads the same.
      const prowl::RecordedRun again = prowl::RecordedRun::read(run.write(), "again.rec");
      if (again.entries.size() != run.entries.size() || again.frames != run.frames) __builtin_trap();
    } catch (const prowl::DataError&) {
    }
  }
  return 0;
}
