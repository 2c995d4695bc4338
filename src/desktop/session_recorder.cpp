/*
 * Writes session events as script lines through a temporary-file writer. The first failure fills
 * error_, after which write, flush and finish do nothing more; otherwise finish commits the file.
 */
#include "desktop/session_recorder.h"

#include "desktop/input_mapper.h"

namespace jr::desktop {

SessionRecorder::SessionRecorder(const std::filesystem::path& file, const std::string& settingsComment) {
  Result<SafeFileWriter> writer = SafeFileWriter::create(file);
  if (!writer) {
    error_ = "the recording cannot be written: " + writer.error();
    return;
  }
  writer_.emplace(std::move(*writer));
  writer_->append("# " + settingsComment + "\n");
  flush();
}

void SessionRecorder::write(const ScriptEvent& e) {
  if (!ok() || finished_) return;
  writer_->append(scriptLine(e) + "\n");
}

void SessionRecorder::flush() {
  if (!ok()) return;
  if (Result<> flushed = writer_->flush(); !flushed) error_ = "the recording cannot be written: " + flushed.error();
}

bool SessionRecorder::finish(double time) {
  // A repeated call returns the first outcome without committing again.
  if (!ok() || finished_) return ok();
  ScriptEvent quit;
  quit.time = time;
  quit.command = "quit";
  // Must come before finished_ is set, since write drops every event once it is.
  write(quit);
  finished_ = true;
  if (Result<> committed = writer_->commit(); !committed) error_ = "the recording cannot be written: " + committed.error();
  return error_.empty();
}

}  // namespace jr::desktop
