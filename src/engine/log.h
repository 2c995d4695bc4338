#pragma once
// The engine's plain log: one line per message, UTF-8, to standard output unless a sink is set.
// Tests set a sink (or use LogCapture) to read what the game wrote.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace jr {

class Log {
 public:
  using Sink = std::function<void(std::string_view line)>;

  /// Writes one message as one line: line breaks and other control characters in it (tabs
  /// excepted) go out escaped ("\n", "\r", "\xNN"), so no message can split a line or forge the
  /// next one. The captured copy keeps the message as it was written.
  void write(std::string_view message);
  /// Replaces where lines go; an empty sink restores standard output.
  void setSink(Sink sink) { sink_ = std::move(sink); }
  /// Also keep every message in memory (tests and the headless program's summary read them).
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

/// `message` as the log writes it out: line breaks as "\n" and "\r", other control characters
/// (tabs excepted) as "\xNN"; unchanged when it holds none.
std::string oneLine(std::string_view message);

/// Text from outside (a host message, a script word, a file's bytes) for a log line: at most `max`
/// bytes of it, cut between characters, with control characters and bytes that are not UTF-8
/// written as "\xNN"; when cut, the full size follows ("... (1048576 bytes)").
std::string printable(std::string_view text, std::size_t max = 200);

}  // namespace jr
