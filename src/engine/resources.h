#pragma once
// Assets read by name from one resources folder (the game ships assets/resources/): the name is
// the file's stem, so "btnManager" reads btnManager.json and "BadWord" reads BadWord.txt.
//
// A name is a plain file stem and can never reach outside the folder: names that are empty, contain
// '/', '\\', a NUL or "..", and "." itself, are refused before the file system is touched. Only
// entries directly in the folder are looked at (no subfolders). A symbolic link is followed, but
// what it leads to must be a regular file inside the folder; a link leading outside, a folder, a
// FIFO or a device under a matching name is refused with the reason.

#include <filesystem>
#include <string>
#include <string_view>

#include "common/result.h"

namespace jr {

/// Why `name` cannot name an asset file (the rules above), or "" when it can. Models and other
/// assets looked up by name follow the same rules.
std::string assetNameRefusal(std::string_view name);

class Resources {
 public:
  /// Reads assets from `root` (e.g. <assets>/resources). The folder is looked at on each call.
  explicit Resources(std::filesystem::path root);

  /// Text of the asset called `name` (bytes unchanged): the entry in the root whose stem equals
  /// `name` byte for byte, with any extension or none. When several match, .json wins, then .txt,
  /// then the first file name in byte order. Errors name the asset and say why: a refused name
  /// (which rule it broke), "resource \"<name>\" not found in <root>", an unreadable root folder,
  /// an entry that leads outside the root or is not a regular file, an unreadable file.
  Result<std::string> loadText(std::string_view name) const;
  /// Whether an entry for `name` exists (false for refused names); loadText may still refuse it.
  bool exists(std::string_view name) const;
  /// The entry loadText(name) reads (for messages), or why there is none.
  Result<std::filesystem::path> find(std::string_view name) const;
  /// The folder given at construction.
  const std::filesystem::path& root() const;

 private:

  std::filesystem::path root_;
};

}  // namespace jr
