// The engine's log as the terminal shows it: errors to standard error, the rest to standard output
// (or beside the demo's timeline on standard error). A line that repeats the one before it, as a
// state held for many frames writes it every step, is shown once; when another line comes, a
// note says how many more times it came.
#pragma once

#include <cstdio>
#include <string>

#include "engine/core/Log.h"

namespace prowl {

class ConsoleLog {
 public:
  explicit ConsoleLog(bool allToStderr) : allToStderr_(allToStderr) {}

  void write(const LogLine& line);
  // Writes the note of a repeat still pending (at exit).
  void flush();

 private:
  std::FILE* streamFor(LogLevel level) const;

  bool allToStderr_;
  bool any_ = false;
  LogLevel lastLevel_ = LogLevel::Info;
  std::string lastText_;
  long lastFrame_ = 0;
  long repeats_ = 0;
};

}  // namespace prowl
