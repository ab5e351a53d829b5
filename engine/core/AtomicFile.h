// Writes a file whole or not at all: into a temporary beside it, then renamed over it, so a
// reader never sees a half-written cache file.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace prowl {

struct FileChunk {
  const void* data;
  std::size_t size;
};

// Returns an empty string on success, otherwise why the write failed (the old file is kept).
std::string writeFileAtomically(const std::filesystem::path& path, std::initializer_list<FileChunk> chunks);

}  // namespace prowl
