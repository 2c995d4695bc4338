/*
 * Appends each message to the in-memory capture when that is on, then hands it to the sink or,
 * without one, to standard output with a newline added.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>

namespace jr {

void Log::write(std::string_view line) {
  if (capture_) lines_.emplace_back(line);
  if (sink_) {
    sink_(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

int Log::count(std::string_view line) const {
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace jr
