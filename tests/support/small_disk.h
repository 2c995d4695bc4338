#pragma once
// A small file system of its own for tests of a full disk: a tmpfs of a few hundred KiB mounted on
// a fresh folder, unmounted and removed afterwards. Mounting needs root; elsewhere available() is
// false and skipReason() says why, for GTEST_SKIP().

#include <cstddef>
#include <filesystem>
#include <string>

namespace jr::test {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t kib = 512);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool available() const { return mounted_; }
  const std::string& skipReason() const { return skipReason_; }
  /// The mounted folder.
  const std::filesystem::path& path() const { return path_; }
  /// Takes every byte left, with a filler file; writes that need space fail from now on.
  void fill() const;
  /// Removes the filler: the space is back.
  void freeUp() const;
  /// Files in the folder (the filler left out), for checking that nothing was left behind.
  std::size_t fileCount() const;

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string skipReason_;
};

}  // namespace jr::test
