#include "engine/resources.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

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

std::optional<fs::path> Resources::find(std::string_view name, std::string& error) const {
  if (const std::string why = refusal(name); !why.empty()) {
    error = "resource name \"" + shown(name) + "\" refused: " + why;
    return std::nullopt;
  }
  const std::string notFound = "resource \"" + std::string(name) + "\" not found in " + root_.string();
  std::error_code ec;
  fs::directory_iterator it(root_, ec);
  if (ec) {
    error = notFound + ": the folder cannot be read (" + ec.message() + ")";
    return std::nullopt;
  }
  std::optional<fs::path> best;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    std::error_code statusError;
    if (!fs::is_regular_file(entry.symlink_status(statusError))) continue;
    const fs::path& file = entry.path();
    if (file.stem().string() != name) continue;
    if (!best || rank(file) < rank(*best) ||
        (rank(file) == rank(*best) && file.filename().string() < best->filename().string())) {
      best = file;
    }
  }
  if (ec) {
    error = notFound + ": the folder cannot be read (" + ec.message() + ")";
    return std::nullopt;
  }
  if (!best) error = notFound;
  return best;
}

bool Resources::exists(std::string_view name) const {
  std::string error;
  return find(name, error).has_value();
}

TextResult Resources::loadText(std::string_view name) const {
  TextResult result;
  const std::optional<fs::path> file = find(name, result.error);
  if (!file) return result;

  std::FILE* f = std::fopen(file->c_str(), "rb");
  if (f == nullptr) {
    result.error =
        "resource \"" + std::string(name) + "\": cannot open " + file->string() + ": " + std::strerror(errno);
    return result;
  }
  std::string text;
  char buffer[8192];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool failed = std::ferror(f) != 0;
  const int readErrno = errno;
  std::fclose(f);
  if (failed) {
    result.error = "resource \"" + std::string(name) + "\": cannot read " + file->string() + ": " +
                   std::strerror(readErrno);
    return result;
  }
  result.text = std::move(text);
  return result;
}

}  // namespace jr
