// Whole-or-nothing file writes for the engine's caches.
#include "engine/core/AtomicFile.h"

#include <fstream>
#include <system_error>

namespace prowl {

// Chunks go in order into a ".tmp" file in the target's own folder, and the rename happens only
// after a clean flush and once the inner scope has closed the stream.
std::string writeFileAtomically(const std::filesystem::path& path, std::initializer_list<FileChunk> chunks) {
  std::error_code ec;
  auto temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    for (const FileChunk& c : chunks) out.write(static_cast<const char*>(c.data), static_cast<std::streamsize>(c.size));
    out.flush();
    if (!out) {
      std::filesystem::remove(temp, ec);
      return "write failed";
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is copied first because remove overwrites ec.
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    return why;
  }
  return {};
}

}  // namespace prowl
