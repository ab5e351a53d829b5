// A folder of built navigation meshes, one file per build input, checked on the way back in.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"

namespace prowl {

class NavMeshCache {
 public:
  explicit NavMeshCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  std::filesystem::path fileFor(std::uint64_t key) const;

  // Null when there is no file for `key`, or when the file is damaged (then `problem` says why).
  std::unique_ptr<NavMesh> load(std::uint64_t key, std::string& problem) const;
  // Writes through a temporary file so a reader never sees half a mesh; false with `problem` set
  // when the folder or file cannot be written.
  bool store(std::uint64_t key, const NavMesh& mesh, std::string& problem) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace prowl
