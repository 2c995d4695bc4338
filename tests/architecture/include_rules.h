#pragma once
// The include rule of src/: a folder includes only its own headers and those of the folders on
// the lines above its own in src/layers.txt (lowest first; folders on one line may not use each
// other). check() reads every #include of every source and header below a tree and names each
// one that breaks the rule, with its file and line.

#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace jr::architecture {

/// The folders of a layers file, each with the index of its line (0 for the lowest).
struct Layers {
  struct Folder {
    std::string name;  ///< path below src/, e.g. "engine/ui"
    int level = 0;     ///< line of the file, lowest first
  };
  std::vector<Folder> folders;

  /// The folder a path below src/ belongs to (the longest matching folder name), or nullptr.
  const Folder* folderOf(const std::string& path) const;
};

/// Reads a layers file: one line per level, folder names separated by spaces; '#' starts a
/// comment line. Fails naming the file and line of a folder listed twice or of an empty file.
Result<Layers> readLayers(const std::filesystem::path& file);

/// One #include that breaks the rule, as "<file>:<line>: <what>" with the file relative to the
/// tree's parent (so it reads "src/engine/world.cpp:12: ...").
using Violation = std::string;

/// Every violation in the .h and .cpp files below `srcRoot` against `srcRoot`/layers.txt, in path
/// and line order. Quoted includes and angle-bracket includes whose first part names a folder of
/// the layers count; other angle-bracket includes (the standard library, third-party headers) do
/// not. Fails when the layers file cannot be read.
Result<std::vector<Violation>> check(const std::filesystem::path& srcRoot);

}  // namespace jr::architecture
