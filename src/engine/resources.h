#pragma once
// Assets read by name from one resources folder (the game ships assets/resources/): the name is
// the file's stem, so "btnManager" reads btnManager.json and "BadWord" reads BadWord.txt.
//
// A name is a plain file stem and can never reach outside the folder: names that are empty, contain
// '/', '\\', a NUL or "..", and "." itself, are refused before the file system is touched. Only
// regular files directly in the folder are found (no subfolders, no symbolic links).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace jr {

/// Why `name` cannot name an asset file (the rules above), or "" when it can. Models and other
/// assets looked up by name follow the same rules.
std::string assetNameRefusal(std::string_view name);

/// Outcome of a text read: `text` holds the file's bytes, or is empty and `error` says why
/// (naming the asset and the folder or file).
struct TextResult {
  std::optional<std::string> text;  // the whole file, bytes unchanged; empty on failure
  std::string error;                // "" on success
};

class Resources {
 public:
  /// Reads assets from `root` (e.g. <assets>/resources). The folder is looked at on each call.
  explicit Resources(std::filesystem::path root);

  /// Text of the asset called `name`: the file in the root whose stem equals `name` byte for byte,
  /// with any extension or none. When several match, .json wins, then .txt, then the first file
  /// name in byte order. Errors: a refused name (the message says which rule it broke),
  /// "resource \"<name>\" not found in <root>", an unreadable root folder or file.
  TextResult loadText(std::string_view name) const;
  /// Whether loadText(name) would find a file (false for refused names).
  bool exists(std::string_view name) const;
  /// The folder given at construction.
  const std::filesystem::path& root() const;

 private:
  // The file for `name`, or nothing with `error` set.
  std::optional<std::filesystem::path> find(std::string_view name, std::string& error) const;

  std::filesystem::path root_;
};

}  // namespace jr
