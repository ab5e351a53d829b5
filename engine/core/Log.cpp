// The engine log.
#include "engine/core/Log.h"

#include <algorithm>

namespace prowl {

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
  if (lines_.size() >= kKeep) {
    // Keep memory bounded on long runs; indices stay stable for `since`.
    const std::size_t drop = kKeep / 2;
    for (std::size_t i = 0; i < drop; ++i) spare_.push_back(std::move(lines_[i].text));
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<long>(drop));
    first_ += drop;
  }
  std::string kept;
  if (!spare_.empty()) {
    kept = std::move(spare_.back());
    spare_.pop_back();
  } else {
    kept.reserve(kLineCapacity);  // room for a usual line, so that its reuse later fits one too
  }
  kept.assign(text);
  lines_.push_back(LogLine{level, std::move(kept), frame_});
  if (sink_) sink_(lines_.back());
}

std::vector<LogLine> Log::since(std::size_t index) const {
  const std::size_t from = std::max(index, first_) - first_;
  if (from >= lines_.size()) return {};
  return std::vector<LogLine>(lines_.begin() + static_cast<long>(from), lines_.end());
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) const {
  return static_cast<std::size_t>(std::count_if(
      lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; }));
}

}  // namespace prowl
