#pragma once
// The engine's plain log: one line per message, UTF-8, to standard output unless a sink is set.
// Tests set a sink (or use LogCapture) to read what the game wrote.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jr {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  /// Writes one line. A message containing line breaks is still one message.
  void write(std::string_view line);
  /// Replaces where lines go; an empty sink restores standard output.
  void setSink(Sink sink) { sink_ = std::move(sink); }
  /// Also keep every line in memory (tests and the headless program's summary read them).
  void setCapture(bool on) { capture_ = on; }
  const std::vector<std::string>& lines() const { return lines_; }
  void clearLines() { lines_.clear(); }
  /// Number of captured lines equal to `line`.
  int count(std::string_view line) const;
  /// Whether a captured line equals `line`.
  bool contains(std::string_view line) const { return count(line) > 0; }

 private:
  Sink sink_;
  bool capture_ = false;
  std::vector<std::string> lines_;
};

}  // namespace jr
