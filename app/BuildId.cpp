// The build id from the running executable's bytes.
#include "BuildId.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace prowl {

std::string buildId() {
  std::ifstream in("/proc/self/exe", std::ios::binary);
  std::uint64_t h = 0xcbf29ce484222325ull, size = 0;
  std::vector<char> buf(1 << 20);
  // Word at a time: the executable is tens of megabytes.
  while (in.read(buf.data(), static_cast<std::streamsize>(buf.size())) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    size += n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      __builtin_memcpy(&w, buf.data() + i, 8);
      h = (h ^ w) * 0x100000001b3ull;
      h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ static_cast<unsigned char>(buf[i])) * 0x100000001b3ull;
  }
  char out[64];
  std::snprintf(out, sizeof out, "%s-%016llx", PROWL_VERSION, static_cast<unsigned long long>(h ^ size));
  return out;
}

}  // namespace prowl
