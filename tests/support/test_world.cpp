/*
 * Sets up what a test runs in: the asset folder, temporary folders and a world built on its own
 * registry. The environment variable JR_ASSET_DIR, when set, takes the place of the folder fixed
 * at build time. Cleaning up a temporary folder ignores errors, so a destructor does not throw.
 */
#include "support/test_world.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "common/files.h"

namespace jr::test {

std::filesystem::path assetDir() {
  if (const char* env = std::getenv("JR_ASSET_DIR")) return env;
  return JR_SOURCE_ASSET_DIR;
}

std::string readText(const std::filesystem::path& file) {
  Result<std::string> text = readRegularFile(file);
  if (!text) throw std::runtime_error("cannot read " + file.string() + ": " + text.error());
  return std::move(*text);
}

TempDir::TempDir() {
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() / ("jr-test-" + std::to_string(rd()) + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(const std::string& relative, const std::string& text) const {
  const auto p = path_ / relative;
  std::filesystem::create_directories(p.parent_path());
  // The stream is a temporary and closes at the end of this statement, so the text is written out
  // before the path is returned.
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

WorldConfig TestWorld::defaultConfig() {
  WorldConfig c;
  c.assetRoot = assetDir();
  c.captureLog = true;
  return c;
}

TestWorld::TestWorld(WorldConfig config) {
  if (!config.captureLog) config.captureLog = true;
  world = std::make_unique<World>(registry, std::move(config));
  // The empty sink keeps log lines out of the test output; tests read them from the captured log.
  world->log().setSink([](std::string_view) {});
}

}  // namespace jr::test
