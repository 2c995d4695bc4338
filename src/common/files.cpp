/*
 * Reads whole regular files, tests whether a path stays inside a folder, and replaces files by way
 * of a temporary one, using POSIX calls whose errno ends up in the text of a failed Result. A
 * SafeFileWriter starts in create(), which opens the temporary file; append() gathers bytes in
 * memory, flush() passes them to writeAll(), and commit() flushes once more before it syncs,
 * closes and renames. Whether a writer still owns something to clean up is told by fd_, temporary_
 * and committed_ together. Failures after create() go through failed(), which calls discard(), as
 * the destructor does for a writer that was never committed.
 */
#include "common/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <utility>

namespace jr {

namespace fs = std::filesystem;

namespace {

std::string reason(int error) { return std::strerror(error); }

// What a file of type `mode` is, for messages about files that are not regular.
std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

std::string notRegular(mode_t mode) { return "not a regular file (" + kindOf(mode) + ")"; }

// Writes all of `bytes` to `fd`, through short writes and interruptions; 0 or the errno.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A short write leaves the rest for the next round: if 4 of 10 bytes were taken, the view now
    // starts at the fifth and 6 remain.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The folder holding `file`, for syncing it after a rename ("." for a bare name).
fs::path folderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

}  // namespace

Result<std::string> readRegularFile(const fs::path& file) {
  // Opened without waiting (a FIFO would block until a writer came), then looked at.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail("cannot open the file (" + reason(errno) + ")");
  struct stat st {};
  // Examines the open descriptor, not the path, so the file checked is the very one read below
  // even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    // Saved before close(), which may itself change errno.
    const int error = errno;
    ::close(fd);
    return fail("cannot examine the file (" + reason(error) + ")");
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return fail(notRegular(st.st_mode));
  }
  // Non-blocking mode was needed only for the open; the reads below should wait for data as usual.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string out;
  // The size is only a hint for the allocation. The loop reads until read() returns 0, so a file
  // that grows or reports size 0 still comes back whole.
  if (st.st_size > 0) out.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[16384];
  while (true) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      return fail("cannot read the file (" + reason(error) + ")");
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return out;
}

// Follows links as open() would, but tells only the state at this moment; readRegularFile() makes
// its own check on what it opens.
Result<> checkRegularFile(const fs::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return fail("cannot open the file (" + reason(errno) + ")");
  if (!S_ISREG(st.st_mode)) return fail(notRegular(st.st_mode));
  return {};
}

Result<fs::path> insideFolder(const fs::path& folder, const fs::path& file) {
  std::error_code ec;
  const fs::path root = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  if (ec) return fail("the folder " + folder.string() + " cannot be resolved (" + ec.message() + ")");
  const fs::path full = fs::weakly_canonical(fs::absolute(file, ec), ec);
  if (ec) return fail("the path cannot be resolved (" + ec.message() + ")");
  // Component by component, so that "assets-old" is not taken to lie inside "assets".
  auto r = root.begin();
  auto f = full.begin();
  // With root /a/assets, the file /a/assets/../x resolves to /a/x and fails at the third
  // component, x against assets. An empty component, left by a trailing slash on the folder, ends
  // the comparison. The folder itself passes.
  for (; r != root.end() && !r->empty(); ++r, ++f) {
    if (f == full.end() || *f != *r) return fail("it lies outside " + root.string());
  }
  return full;
}

// ---------------------------------------------------------------------------------------------
// Writing

Result<> writeFileSafely(const fs::path& file, std::string_view bytes) {
  Result<SafeFileWriter> writer = SafeFileWriter::create(file);
  if (!writer) return fail(writer.error());
  writer->append(bytes);
  return writer->commit();
}

Result<SafeFileWriter> SafeFileWriter::create(const fs::path& file) {
  if (file.empty() || !file.has_filename()) return fail(file.string() + ": not a file name");
  std::error_code ec;
  // Through a link to its target, so that the link stays what it is.
  fs::path target = fs::weakly_canonical(fs::absolute(file, ec), ec);
  if (ec) target = file;
  int mode = -1;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return fail(file.string() + ": " + notRegular(st.st_mode) + "; nothing written");
    // Keeps the permission bits together with set-user-ID, set-group-ID and sticky, without the
    // file type.
    mode = static_cast<int>(st.st_mode & 07777);
  }
  // Shared by all writers in the process, so two of them writing the same target at once get
  // different temporary names.
  static std::atomic<unsigned> counter{0};
  const fs::path folder = folderOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // For target save.dat, process 42 and counter 0 this gives .save.dat.tmp-42-0. It sits in the
    // target's folder because rename() cannot cross file systems.
    const fs::path temporary = folder / ("." + target.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(counter++));
    // O_EXCL refuses a name that already exists, even as a link, so no other file is overwritten;
    // the loop then tries the next counter value.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      // Set explicitly, since the mode given to open() is cut down by the umask. A new target has
      // mode -1 and keeps what open() gave it.
      if (mode >= 0 && ::fchmod(fd, static_cast<mode_t>(mode)) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return fail(file.string() + ": cannot give the new file the old one's permissions (" + reason(error) + ")");
      }
      return SafeFileWriter(target, temporary, fd, mode);
    }
    if (errno != EEXIST) {
      return fail(file.string() + ": cannot make a temporary file in " + folder.string() + " (" + reason(errno) + ")");
    }
  }
  return fail(file.string() + ": cannot make a temporary file in " + folder.string() + " (every name tried is taken)");
}

SafeFileWriter::SafeFileWriter(fs::path target, fs::path temporary, int fd, int mode)
    : target_(std::move(target)), temporary_(std::move(temporary)), fd_(fd), mode_(mode) {}

// The source is left with no descriptor, no temporary path and committed_ set, so its destructor
// neither closes nor deletes what now belongs to this writer.
SafeFileWriter::SafeFileWriter(SafeFileWriter&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      buffer_(std::move(other.buffer_)),
      error_(std::move(other.error_)),
      committed_(std::exchange(other.committed_, true)) {
  other.temporary_.clear();
}

SafeFileWriter& SafeFileWriter::operator=(SafeFileWriter&& other) noexcept {
  if (this != &other) {
    // Drops this writer's own unfinished temporary file first; otherwise its descriptor would leak
    // and the file would stay behind.
    discard();
    target_ = std::move(other.target_);
    temporary_ = std::move(other.temporary_);
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    buffer_ = std::move(other.buffer_);
    error_ = std::move(other.error_);
    committed_ = std::exchange(other.committed_, true);
    other.temporary_.clear();
  }
  return *this;
}

SafeFileWriter::~SafeFileWriter() {
  if (!committed_) discard();
}

// Can be repeated: the descriptor and path are reset, so a second call closes and deletes nothing.
// After a successful commit() both are already empty.
void SafeFileWriter::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}

Result<> SafeFileWriter::failed(std::string text) {
  if (error_.empty()) error_ = std::move(text);
  discard();
  return fail(error_);
}

void SafeFileWriter::append(std::string_view bytes) {
  // Bytes added after a failure or a commit are dropped silently; the next flush() or commit()
  // reports the state.
  if (error_.empty() && !committed_) buffer_.append(bytes);
}

Result<> SafeFileWriter::flush() {
  if (!error_.empty()) return fail(error_);
  if (committed_) return fail(target_.string() + ": already written");
  if (const int error = writeAll(fd_, buffer_); error != 0) {
    return failed(target_.string() + ": writing failed (" + reason(error) + ")");
  }
  buffer_.clear();
  return {};
}

Result<> SafeFileWriter::commit() {
  if (Result<> flushed = flush(); !flushed) return flushed;
  // Synced before the rename, or a power loss could leave the target's name on a file whose
  // content never reached the disk.
  if (::fsync(fd_) != 0) return failed(target_.string() + ": syncing failed (" + reason(errno) + ")");
  // Given up before close(), so that discard() in the failure path does not close the same number
  // again.
  const int fd = std::exchange(fd_, -1);
  // Some file systems report a delayed write error only here, while the old target is still in
  // place.
  if (::close(fd) != 0) return failed(target_.string() + ": closing failed (" + reason(errno) + ")");
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    return failed(target_.string() + ": renaming " + temporary_.filename().string() + " to it failed (" +
                  reason(errno) + ")");
  }
  committed_ = true;
  // The name no longer belongs to this writer, so a later discard() must not unlink it.
  temporary_.clear();
  // The rename is done and the new content in place; syncing the folder makes the rename last
  // through a power loss where the file system allows it (some refuse to sync a folder).
  const int dir = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

// With the signal ignored, a write beyond the limit returns EFBIG, which writeAll() hands back
// like any other error. The setting holds for the whole process.
void reportFileSizeLimitAsWriteError() { std::signal(SIGXFSZ, SIG_IGN); }

}  // namespace jr
