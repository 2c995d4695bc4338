#pragma once
// A fresh world for a test: in-memory store, captured log, no host unless one is set, and the
// shipped assets unless the test names another asset folder.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/registry.h"
#include "engine/world.h"

namespace jr::test {

/// The repository's assets folder.
std::filesystem::path assetDir();

/// The whole content of `file` (a fixture, a shipped asset, a program's output). A file that
/// cannot be read throws, naming it, so that the test fails there instead of going on with an
/// empty text.
std::string readText(const std::filesystem::path& file);

/// A temporary folder removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  /// Writes `text` to `relative` inside the folder (creating folders) and returns the full path.
  std::filesystem::path write(const std::string& relative, const std::string& text) const;

 private:
  std::filesystem::path path_;
};

struct TestWorld {
  explicit TestWorld(WorldConfig config = defaultConfig());
  static WorldConfig defaultConfig();
  Registry registry;
  std::unique_ptr<World> world;
  World& operator*() { return *world; }
  World* operator->() { return world.get(); }
};

}  // namespace jr::test
