// Log lines on the terminal, repeats folded.
#include "ConsoleLog.h"

namespace prowl {

// Prints each new log line at once, but only counts one whose level and text match the line
// before, until flush() writes that count.
std::FILE* ConsoleLog::streamFor(LogLevel level) const {
  return level == LogLevel::Error || allToStderr_ ? stderr : stdout;
}

void ConsoleLog::write(const LogLine& line) {
  if (any_ && line.level == lastLevel_ && line.text == lastText_) {
    ++repeats_;
    lastFrame_ = line.frame;
    return;
  }
  // Must precede the updates below: the pending note belongs to the old line's stream and frame.
  flush();
  std::fprintf(streamFor(line.level), "[%ld] %s\n", line.frame, line.text.c_str());
  any_ = true;
  lastLevel_ = line.level;
  lastText_ = line.text;
}

void ConsoleLog::flush() {
  if (repeats_ == 0) return;
  std::fprintf(streamFor(lastLevel_), "[%ld] (the line above came %ld more time%s, until here)\n", lastFrame_, repeats_,
               repeats_ == 1 ? "" : "s");
  repeats_ = 0;
}

}  // namespace prowl
