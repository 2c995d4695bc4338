/*
 * Writes input events as script lines to a file that stays open for the recorder's lifetime; if
 * opening fails, the later calls do nothing and the reason stays in `error_`.
 */
#include "desktop/session_recorder.h"

#include <cerrno>
#include <cstring>

#include "desktop/input_mapper.h"

namespace jr::desktop {

SessionRecorder::SessionRecorder(const std::filesystem::path& file, const std::string& settingsComment)
    : path_(file.string()) {
  // Binary mode keeps "\n" as a single byte on every platform.
  file_ = std::fopen(path_.c_str(), "wb");
  if (!file_) {
    error_ = path_ + ": cannot write the recording (" + std::strerror(errno) + ")";
    return;
  }
  std::fprintf(file_, "# %s\n", settingsComment.c_str());
  std::fflush(file_);
}

SessionRecorder::~SessionRecorder() {
  if (file_) std::fclose(file_);
}

void SessionRecorder::write(const ScriptEvent& e) {
  if (!file_ || finished_) return;
  const std::string line = scriptLine(e);
  std::fprintf(file_, "%s\n", line.c_str());
}

void SessionRecorder::flush() {
  if (file_) std::fflush(file_);
}

void SessionRecorder::finish(double time) {
  if (!file_ || finished_) return;
  ScriptEvent quit;
  quit.time = time;
  quit.command = "quit";
  // Must come before `finished_` is set, because write() drops everything after that.
  write(quit);
  finished_ = true;
  flush();
}

}  // namespace jr::desktop
