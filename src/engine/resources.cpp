/*
 * Looks up an asset by name in one folder and reads its text. Every lookup goes through find,
 * which rejects bad names before it touches the disk, then scans the folder afresh and picks one
 * winner among the entries with that stem. loadText builds on find and adds the check on where the
 * entry leads. Failures come back as a Result whose message names the asset.
 */
#include "engine/resources.h"

#include <optional>
#include <system_error>
#include <utility>

#include "common/files.h"

namespace jr {

namespace fs = std::filesystem;

namespace {

// The name as it appears in messages (a NUL shown as \0, so the message stays one piece of text).
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '\0') {
      out += "\\0";
    } else {
      out += c;
    }
  }
  return out;
}

// Why `name` cannot be an asset name, or "" when it can.
std::string refusal(std::string_view name) {
  if (name.empty()) return "it is empty";
  if (name.find('\0') != std::string_view::npos) return "it contains a NUL character";
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) {
    return "it contains a path separator";
  }
  // Matches anywhere in the name, so "a..b" is refused as well as "..".
  if (name.find("..") != std::string_view::npos) return "it contains \"..\"";
  if (name == ".") return "it names the folder itself";
  return {};
}

// Lower ranks win: .json, then .txt, then any other extension.
int rank(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return 0;
  if (ext == ".txt") return 1;
  return 2;
}

}  // namespace

std::string assetNameRefusal(std::string_view name) { return refusal(name); }

Resources::Resources(fs::path root) : root_(std::move(root)) {}

const fs::path& Resources::root() const { return root_; }

Result<fs::path> Resources::find(std::string_view name) const {
  if (const std::string why = refusal(name); !why.empty()) {
    return fail("resource name \"" + shown(name) + "\" refused: " + why);
  }
  const std::string notFound = "resource \"" + std::string(name) + "\" not found in " + root_.string();
  std::error_code ec;
  fs::directory_iterator it(root_, ec);
  if (ec) return fail(notFound + ": the folder cannot be read (" + ec.message() + ")");
  std::optional<fs::path> best;
  // An increment that fails sets ec and makes the iterator equal to end, so the loop also stops on
  // a read error. The check after the loop keeps a partial scan from passing as a result.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    if (file.stem().string() != name) continue;
    // Directory order is unspecified, so ties are settled by file name: a.md and a.bin both rank 2
    // and a.bin wins, while a.json beats both.
    if (!best || rank(file) < rank(*best) ||
        (rank(file) == rank(*best) && file.filename().string() < best->filename().string())) {
      best = file;
    }
  }
  if (ec) return fail(notFound + ": the folder cannot be read (" + ec.message() + ")");
  if (!best) return fail(notFound);
  return *best;
}

bool Resources::exists(std::string_view name) const { return find(name).ok(); }

Result<std::string> Resources::loadText(std::string_view name) const {
  const Result<fs::path> entry = find(name);
  if (!entry) return fail(entry.error());
  const std::string what = "resource \"" + std::string(name) + "\": " + entry->string() + ": ";
  const Result<fs::path> file = insideFolder(root_, *entry);
  if (!file) return fail(what + file.error());
  Result<std::string> text = readRegularFile(*file);
  if (!text) return fail(what + text.error());
  return text;
}

}  // namespace jr
