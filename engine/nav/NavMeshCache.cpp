// Cache files: a small header (magic, version, key, payload size and checksum) and the mesh bytes.
#include "engine/nav/NavMeshCache.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/core/AtomicFile.h"

namespace prowl {
namespace {

// Keeps built meshes on disk under names derived from their build key and turns away a file that
// fails a check. load goes from cheap tests to costly ones: size first, then header fields,
// checksum and finally deserialization. A failure after the file is found ends in a null mesh with
// a reason. store writes the same layout that load reads, so a change to one has to be made in the
// other, with a new version number.
constexpr char kMagic[8] = {'P', 'R', 'W', 'L', 'N', 'A', 'V', 'C'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uintmax_t kMaxFileSize = std::uintmax_t{1} << 30;

// Copied to and from disk as raw memory, in the machine's own byte order. The fields fill 40
// bytes, and reserved takes the gap that alignment would otherwise leave before key.
struct Header {
  char magic[8];
  std::uint32_t version;
  std::uint32_t reserved;
  std::uint64_t key;
  std::uint64_t payloadSize;
  std::uint64_t checksum;
};

std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
  std::uint64_t h = 1469598103934665603ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

}  // namespace

std::filesystem::path NavMeshCache::fileFor(std::uint64_t key) const {
  char name[40];
  std::snprintf(name, sizeof name, "navmesh-%016llx.bin", static_cast<unsigned long long>(key));
  return folder_ / name;
}

std::unique_ptr<NavMesh> NavMeshCache::load(std::uint64_t key, std::string& problem) const {
  const auto path = fileFor(key);
  std::error_code ec;
  // A missing file is the ordinary first-build case, so problem stays untouched.
  if (!std::filesystem::exists(path, ec)) return nullptr;
  const auto damaged = [&](const char* why) -> std::unique_ptr<NavMesh> {
    problem = "ignored damaged navigation mesh cache " + path.string() + ": " + why;
    return nullptr;
  };
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return damaged("cannot read its size");
  // Checked before the buffer is allocated, so a file over 1 GiB never costs that much memory, and
  // the subtraction in the payload test below cannot wrap.
  if (size < sizeof(Header) || size > kMaxFileSize) return damaged("wrong size");
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(size);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
    return damaged("cannot read it");
  Header h;
  std::memcpy(&h, bytes.data(), sizeof h);
  if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0) return damaged("not a navigation mesh cache file");
  if (h.version != kVersion) return damaged("written by another version");
  // The key is also in the file name, so this catches a file that was copied or renamed.
  if (h.key != key) return damaged("made for another input");
  if (h.payloadSize != size - sizeof(Header)) return damaged("truncated");
  const std::uint8_t* payload = bytes.data() + sizeof(Header);
  if (fnv1a(payload, h.payloadSize) != h.checksum) return damaged("checksum mismatch");
  auto mesh = NavMesh::deserialize({payload, h.payloadSize});
  if (!mesh) return damaged("unreadable mesh data");
  return mesh;
}

bool NavMeshCache::store(std::uint64_t key, const NavMesh& mesh, std::string& problem) const {
  const auto path = fileFor(key);
  const auto failed = [&](const std::string& why) {
    problem = "cannot write navigation mesh cache " + path.string() + ": " + why;
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) return failed(ec.message());
  const std::vector<std::uint8_t> payload = mesh.serialize();
  // Value-initialised so that reserved goes to disk as zero.
  Header h{};
  std::memcpy(h.magic, kMagic, sizeof kMagic);
  h.version = kVersion;
  h.key = key;
  h.payloadSize = payload.size();
  h.checksum = fnv1a(payload.data(), payload.size());

  const std::string why = writeFileAtomically(path, {{&h, sizeof h}, {payload.data(), payload.size()}});
  if (!why.empty()) return failed(why);
  return true;
}

}  // namespace prowl
