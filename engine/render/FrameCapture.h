// Reads a finished frame back from its target and writes it as a PNG file, atomically.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace prowl {

class RenderTarget;

class FrameCapture {
 public:
  // Folders are made as needed. Returns an error text, or nothing on success.
  static std::optional<std::string> save(const RenderTarget& target, const std::filesystem::path& path);
};

}  // namespace prowl
