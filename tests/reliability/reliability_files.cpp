/*
 * Stores a fixed set of progress values and later reads them back through a separate store, and
 * takes byte snapshots of folders that tests compare before and after a run. The writer and the
 * checker must name the same keys and values.
 */
#include "reliability/reliability_files.h"

#include <fstream>
#include <iterator>

#include "engine/log.h"
#include "engine/store.h"
#include "support/test_world.h"

namespace jr::test {

namespace fs = std::filesystem;

void writeEarlierProgress(const std::string& storePath) {
  Log log;
  log.setSink([](std::string_view) {});
  Store store(storePath, log);
  store.setString("Level_2", "UnLocked");
  store.setInt("EnteredLevel", 2);
  store.setInt("HasPassedTutorial", 1);
  store.setInt("BGM_TYPE", 0);
}

std::string missingEarlierProgress(const std::string& storePath) {
  Log log;
  log.setSink([](std::string_view) {});
  Store store(storePath, log);
  std::string missing;
  // Each fallback differs from the stored value, so a lost key cannot pass as kept.
  if (store.getString("Level_2", "Locked") != "UnLocked") missing += " Level_2";
  if (store.getInt("EnteredLevel", 1) != 2) missing += " EnteredLevel";
  if (store.getInt("HasPassedTutorial", 0) != 1) missing += " HasPassedTutorial";
  if (store.getInt("BGM_TYPE", 1) != 0) missing += " BGM_TYPE";
  if (store.waitingForTheFile()) missing += " (the file could not be opened)";
  return missing;
}

std::map<std::string, std::string> filesUnder(const fs::path& folder) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty map instead of an
  // exception.
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    if (e.is_regular_file(ec)) out[fs::relative(e.path(), folder).string()] = readBytes(e.path());
  }
  return out;
}

fs::path copyShippedAssets(const fs::path& into) {
  const fs::path copy = into / "assets";
  fs::create_directories(copy);
  // Existing files are overwritten, so copying again into the same folder works.
  fs::copy(assetDir(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  return copy;
}

std::string readBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace jr::test
