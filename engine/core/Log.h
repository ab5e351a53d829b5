// The engine log: information and error lines, kept for tests and the automation `log` request.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace prowl {

enum class LogLevel { Info, Error };

struct LogLine {
  LogLevel level;
  std::string text;
  long frame;
};

class Log {
 public:
  void info(std::string_view text);
  void error(std::string_view text);
  void write(LogLevel level, std::string_view text);

  // Lines from index `since` on; `next()` is the index to ask from next time.
  std::vector<LogLine> since(std::size_t index) const;
  std::size_t next() const { return first_ + lines_.size(); }
  bool contains(std::string_view fragment) const;
  std::size_t count(std::string_view fragment) const;

  // Where lines also go as they are written (stderr for the app; nothing by default).
  void setSink(std::function<void(const LogLine&)> sink) { sink_ = std::move(sink); }
  void setFrame(long frame) { frame_ = frame; }
  // The frame number that lines written now carry.
  long frame() const { return frame_; }

 private:
  static constexpr std::size_t kKeep = 20000;
  static constexpr std::size_t kLineCapacity = 96;
  std::vector<LogLine> lines_;
  // The texts of dropped lines, emptied but with their storage: once a long run has dropped lines
  // once, writing a line reuses one of them instead of allocating.
  std::vector<std::string> spare_;
  std::size_t first_ = 0;
  long frame_ = 0;
  std::function<void(const LogLine&)> sink_;
};

}  // namespace prowl
