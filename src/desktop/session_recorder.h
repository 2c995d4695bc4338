#pragma once
// `--record FILE`: the input of a desktop session written in the `--script` format, so that what
// a person saw replays headless:
//
//   jumprun --headless --script FILE [--frame-time S] [--seed N] [--data-dir DIR]
//
// with the same frame time, seed and (a copy of the) store the session started with. Each line
// is an input command with the real time, since the start, of the frame it was applied before;
// the file starts with a comment naming the session's settings and ends with "quit" at the frame
// the window closed. Lines are flushed after every frame, so a crash loses at most one frame.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/script.h"

namespace jr::desktop {

class SessionRecorder {
 public:
  /// Opens (truncates) the file; check ok() and error().
  SessionRecorder(const std::filesystem::path& file, const std::string& settingsComment);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  bool ok() const { return file_ != nullptr; }
  /// Why the file cannot be written ("" when it can).
  const std::string& error() const { return error_; }
  /// Appends one event (its time is the frame's start, real seconds).
  void write(const ScriptEvent& e);
  /// Pushes the lines written so far to the file (once per frame).
  void flush();
  /// Ends the recording with "quit" at `time`; later writes are ignored.
  void finish(double time);

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
  std::string path_;
  bool finished_ = false;
};

}  // namespace jr::desktop
