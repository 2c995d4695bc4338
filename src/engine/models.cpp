/*
 * Turns names into models through one cache, entries_, which remembers failures as well as
 * successes, so loadModel runs at most once per name. load, shared and find all go through entry()
 * and differ in how they treat a failure: load returns its text, while shared, and find through
 * it, log it and give null. available() reads the folder itself and leaves the cache alone.
 */
#include "engine/models.h"

#include <algorithm>
#include <system_error>

#include "engine/resources.h"
#include "engine/world.h"

namespace jr {

std::filesystem::path Models::folder() const { return world().assetRoot() / "models"; }

const Models::Entry& Models::entry(std::string_view name) {
  const std::string key(name);
  auto it = entries_.find(key);
  if (it != entries_.end()) return it->second;
  Entry e;
  const std::string shown = "models/" + key + ".glb";
  if (const std::string why = assetNameRefusal(name); !why.empty()) {
    e.error = "model name \"" + key + "\" refused: " + why;
  } else {
    Result<Model> m = loadModel(folder() / (key + ".glb"), shown);
    if (m) {
      e.model = std::make_shared<const Model>(std::move(*m));
    } else {
      e.error = m.error();
    }
  }
  // References to unordered_map elements survive rehashing and nothing here erases entries, so
  // callers may hold the result while other names load.
  return entries_.emplace(key, std::move(e)).first->second;
}

Result<std::shared_ptr<const Model>> Models::load(std::string_view name) {
  const Entry& e = entry(name);
  if (!e.model) return fail(e.error);
  return e.model;
}

std::shared_ptr<const Model> Models::shared(std::string_view name) {
  // Must be read before entry(), which inserts the name. A name that already failed through load()
  // counts as known and is not logged.
  const bool known = entries_.count(std::string(name)) > 0;
  const Entry& e = entry(name);
  if (!e.model && !known) world().log().write("Model refused: " + e.error);
  return e.model;
}

const Model* Models::find(std::string_view name) { return shared(name).get(); }

std::vector<std::string> Models::available() const {
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code se;
    // symlink_status does not follow links, so a link to a regular file is skipped too.
    if (!std::filesystem::is_regular_file(it->symlink_status(se))) continue;
    if (it->path().extension() == ".glb") names.push_back(it->path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::size_t Models::loadedCount() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return e.second.model != nullptr; }));
}

}  // namespace jr
