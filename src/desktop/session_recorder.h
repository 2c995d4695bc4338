#pragma once
// `--record FILE`: the input of a desktop session written in the `--script` format, so that what
// a person saw replays headless:
//
//   jumprun --headless --script FILE [--frame-time S] [--seed N] [--data-dir DIR]
//
// with the same frame time, seed and (a copy of the) store the session started with. Each line
// is an input command with the real time, since the start, of the frame it was applied before;
// the file starts with a comment naming the session's settings and ends with "quit" at the frame
// the window closed. The lines go to a temporary file beside FILE, flushed after every frame (so a
// crash loses at most one frame, kept in that file), which becomes FILE when the session ends;
// when writing fails, FILE stays as it was and the temporary file is removed.

#include <filesystem>
#include <optional>
#include <string>

#include "common/files.h"
#include "engine/script.h"

namespace jr::desktop {

class SessionRecorder {
 public:
  /// Starts the recording; check ok() and error().
  SessionRecorder(const std::filesystem::path& file, const std::string& settingsComment);
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  /// Whether the recording is being written (false once anything failed).
  bool ok() const { return writer_.has_value() && error_.empty(); }
  /// Why the recording cannot be written ("" while it can).
  const std::string& error() const { return error_; }
  /// Appends one event (its time is the frame's start, real seconds).
  void write(const ScriptEvent& e);
  /// Pushes the lines written so far to the temporary file (once per frame).
  void flush();
  /// Ends the recording with "quit" at `time` and puts it in place; later writes are ignored.
  /// False when the recording could not be written (error() says why; FILE is unchanged).
  bool finish(double time);
  /// Where the lines wait until the session ends.
  std::filesystem::path partialFile() const { return writer_ ? writer_->temporary() : std::filesystem::path(); }

 private:
  std::optional<SafeFileWriter> writer_;
  std::string error_;
  bool finished_ = false;
};

}  // namespace jr::desktop
