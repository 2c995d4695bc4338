#pragma once
// Reading and writing the files the programs use, safely.
//
// Reading: a file is opened only when it is a regular file once links are resolved; a FIFO, a
// device, a socket or a directory is refused before anything waits on it. Assets are also kept
// inside the folder they belong to (`insideFolder`).
//
// Writing: the new content goes to a temporary file in the same folder as the target, which is
// flushed, checked, synced and then renamed over the target (and the folder synced), so that the
// target holds either its old content or the whole new one, whatever happens on the way. On any
// failure the target stays as it was and the temporary file is removed. A target that is a link
// is written through it: the link stays and its target is replaced. Error texts name the file and
// the fault ("<file>: writing failed (No space left on device)").

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace jr {

/// The whole content of `file`. Refused: a file that is missing or unreadable, or that is not a
/// regular file after resolving links ("not a regular file (a FIFO)"). The error text does not
/// name the file: callers put it where their messages name files.
Result<std::string> readRegularFile(const std::filesystem::path& file);

/// Whether `file` is a regular file after resolving links; fails with the same texts as
/// readRegularFile when it is not (nothing is opened).
Result<> checkRegularFile(const std::filesystem::path& file);

/// `file` with its links resolved, when it lies inside `folder` (also resolved); refused when it
/// resolves to a place outside the folder ("it lies outside <folder>"). `file` need not exist;
/// what exists of it is resolved.
Result<std::filesystem::path> insideFolder(const std::filesystem::path& folder, const std::filesystem::path& file);

/// Writes `bytes` as the whole new content of `file` (see above).
Result<> writeFileSafely(const std::filesystem::path& file, std::string_view bytes);

/// A file written piece by piece with the same promise: nothing reaches the target until commit().
/// The pieces handed over by flush() are in the temporary file, so a crash of the program keeps
/// them there. Dropped without commit(), the temporary file is removed and the target is untouched.
class SafeFileWriter {
 public:
  /// Makes the temporary file beside `file` (a hidden name with the target's name in it).
  static Result<SafeFileWriter> create(const std::filesystem::path& file);
  SafeFileWriter(SafeFileWriter&& other) noexcept;
  SafeFileWriter& operator=(SafeFileWriter&& other) noexcept;
  SafeFileWriter(const SafeFileWriter&) = delete;
  SafeFileWriter& operator=(const SafeFileWriter&) = delete;
  ~SafeFileWriter();

  /// Adds bytes to the buffer (nothing is written until flush or commit).
  void append(std::string_view bytes);
  /// Hands the buffered bytes to the system. After a failure every later call fails the same way.
  Result<> flush();
  /// Flushes, syncs and closes the temporary file, renames it over the target and syncs the
  /// folder. Once only.
  Result<> commit();

  /// The file being written, and the temporary file its content waits in.
  const std::filesystem::path& target() const { return target_; }
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  SafeFileWriter(std::filesystem::path target, std::filesystem::path temporary, int fd, int mode);
  Result<> failed(std::string text);  // keeps the first failure and drops the temporary file
  void discard();

  std::filesystem::path target_;
  std::filesystem::path temporary_;
  int fd_ = -1;
  int mode_ = -1;  // permission bits the target had (-1: new file, the default ones)
  std::string buffer_;
  std::string error_;  // the first failure, "" while none
  bool committed_ = false;
};

/// Makes a file-size limit (RLIMIT_FSIZE) a write error the program reports instead of a signal
/// that ends it: SIGXFSZ is ignored. Programs call it once at start.
void reportFileSizeLimitAsWriteError();

}  // namespace jr
