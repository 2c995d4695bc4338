/*
 * Mounts a tmpfs of a given size on a fresh folder and lets a test use it up and free it again.
 * The constructor decides whether a mount exists; on failure it keeps a reason and leaves a plain
 * folder, so a test asks available() before calling fill(), which would otherwise write to the
 * ordinary disk.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace jr::test {

namespace {
constexpr const char* kFiller = ".filler";
}

SmallDisk::SmallDisk(std::size_t kib) {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("jr-small-disk-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  if (geteuid() != 0) {
    skipReason_ = "mounting a small tmpfs for a full disk needs root";
    return;
  }
  const std::string options = "size=" + std::to_string(kib) + "k,mode=0777";
  if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
    skipReason_ = std::string("cannot mount a small tmpfs: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  // A lazy unmount detaches the folder even while a file in it is open. It comes before the
  // removal, since a mount point cannot be removed.
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void SmallDisk::fill() const {
  const int fd = ::open((path_ / kFiller).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, 'f');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  // The last partial block, byte by byte, so that not even a short write still fits.
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

void SmallDisk::freeUp() const {
  std::error_code ec;
  std::filesystem::remove(path_ / kFiller, ec);
}

std::size_t SmallDisk::fileCount() const {
  std::size_t n = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(path_, ec)) {
    // The filler is skipped, so the count is the same before and after fill().
    if (e.path().filename() != kFiller) ++n;
  }
  return n;
}

}  // namespace jr::test
