/*
 * Ranks the folders of a layers file and holds every #include line of a source tree against that
 * ranking. check() drives it: it reads the layers first and gives up if that fails, then gathers
 * and sorts the files, finds the folder of each one, and looks up the folder of each path it
 * includes. Violations are collected as finished message texts, so one bad line does not hide the
 * next. Lines are matched as plain text without preprocessing, so an include under an #if counts
 * whatever its condition.
 */
#include "architecture/include_rules.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

namespace jr::architecture {

// The result points into `folders`, so it holds only while that vector is left unchanged. For
// "engine/ui/button.h" both engine and engine/ui match, and the longer name wins whatever their
// order in the file.
const Layers::Folder* Layers::folderOf(const std::string& path) const {
  const Folder* best = nullptr;
  for (const Folder& f : folders) {
    // The size test comes first so that the index of the '/' is in range. The '/' itself keeps a
    // folder such as "engine2" from counting as engine.
    const bool inside = path.size() > f.name.size() && path.compare(0, f.name.size(), f.name) == 0 &&
                        path[f.name.size()] == '/';
    if (inside && (!best || f.name.size() > best->name.size())) best = &f;
  }
  return best;
}

Result<Layers> readLayers(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return fail(file.string() + ": cannot be read");
  Layers layers;
  // The line on which each name was first seen, kept for the duplicate message.
  std::map<std::string, int> lineOf;
  std::string line;
  int lineNo = 0;
  int level = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream names(line);
    std::string name;
    bool any = false;
    while (names >> name) {
      // emplace leaves an existing entry alone, so at->second is still the first line. A name
      // repeated within one line is refused too.
      if (auto [at, fresh] = lineOf.emplace(name, lineNo); !fresh)
        return fail(file.string() + ":" + std::to_string(lineNo) + ": " + name + " is listed already on line " +
                    std::to_string(at->second));
      layers.folders.push_back({name, level});
      any = true;
    }
    // Rises only after a line that named a folder, so a line of blanks leaves no gap in the
    // levels.
    if (any) ++level;
  }
  if (layers.folders.empty()) return fail(file.string() + ": lists no folder");
  return layers;
}

namespace {

// The path named by an #include line ("engine/world.h"), with whether it was in angle brackets;
// nothing when the line is no include directive.
struct Include {
  std::string path;
  bool angle = false;
};

std::optional<Include> parseInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  // Also turns away a macro after #include, and longer directive names that merely begin with
  // "include".
  if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
  const char close = line[i] == '"' ? '"' : '>';
  const size_t end = line.find(close, i + 1);
  if (end == std::string::npos) return std::nullopt;
  return Include{line.substr(i + 1, end - i - 1), close == '>'};
}

// The folders `from` may include, as a list for the message ("common, engine, engine/ui").
std::string allowedFor(const Layers& layers, const Layers::Folder& from) {
  std::string out;
  for (const Layers::Folder& f : layers.folders) {
    // Drops folders of the same or a higher level, except the folder itself. For engine/ui at
    // level 2 this skips engine/physics and game and leaves "common, engine, engine/ui".
    if (f.level >= from.level && f.name != from.name) continue;
    out += (out.empty() ? "" : ", ") + f.name;
  }
  return out;
}

}  // namespace

Result<std::vector<Violation>> check(const std::filesystem::path& srcRoot) {
  Result<Layers> layers = readLayers(srcRoot / "layers.txt");
  if (!layers) return fail(layers.error());

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(srcRoot)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting makes the report the same on every machine.
  std::sort(files.begin(), files.end());

  const std::string shownRoot = srcRoot.filename().string();
  std::vector<Violation> out;
  for (const auto& file : files) {
    const std::string relative = std::filesystem::relative(file, srcRoot).generic_string();
    const std::string shown = shownRoot + "/" + relative;
    const Layers::Folder* from = layers->folderOf(relative);
    if (!from) {
      out.push_back(shown + ":1: its folder is not listed in " + shownRoot + "/layers.txt");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
      const std::optional<Include> inc = parseInclude(line);
      if (!inc) continue;
      const Layers::Folder* to = layers->folderOf(inc->path);
      if (!to) {
        // An unknown name in angle brackets is taken for a system or third-party header; in quotes
        // it is an error.
        if (!inc->angle)
          out.push_back(shown + ":" + std::to_string(lineNo) + ": \"" + inc->path +
                        "\" names no folder of " + shownRoot + "/layers.txt");
        continue;
      }
      // The name test is needed because a folder's own level is not below itself. Two different
      // folders on one level fail both tests and are reported.
      if (to->name == from->name || to->level < from->level) continue;
      out.push_back(shown + ":" + std::to_string(lineNo) + ": " + from->name + " includes " + inc->path + " (" +
                    to->name + "); " + from->name + " may include only " + allowedFor(*layers, *from));
    }
  }
  return out;
}

}  // namespace jr::architecture
