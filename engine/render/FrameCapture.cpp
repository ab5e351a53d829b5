// Frame read-back and PNG writing.
#include "engine/render/FrameCapture.h"

#include <stb_image_write.h>

#include <cstring>
#include <system_error>
#include <vector>

#include "engine/render/RenderTarget.h"

namespace prowl {

std::optional<std::string> FrameCapture::save(const RenderTarget& target, const std::filesystem::path& path) {
  const glm::ivec2 s = target.size();
  std::vector<unsigned char> pixels(std::size_t(s.x) * std::size_t(s.y) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, target.fbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.x, s.y, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // OpenGL rows run bottom-up, PNG rows top-down; the frame is opaque whatever alpha the GUI left.
  std::vector<unsigned char> rows(pixels.size());
  const std::size_t stride = std::size_t(s.x) * 4;
  for (int y = 0; y < s.y; ++y) {
    std::memcpy(rows.data() + std::size_t(y) * stride, pixels.data() + std::size_t(s.y - 1 - y) * stride, stride);
  }
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return "cannot make the folder " + path.parent_path().string() + ": " + ec.message();
  // Written beside the target and renamed, so a reader never sees half a file.
  const auto temp = path.string() + ".part";
  if (!stbi_write_png(temp.c_str(), s.x, s.y, 4, rows.data(), int(stride))) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path.string();
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + path.string() + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace prowl
