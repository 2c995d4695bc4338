#pragma once
// What the reliability tests of bad files share: a writable copy of the shipped assets, a data
// folder holding a store with the player's earlier progress, and the checks that must hold after
// every bad input (the progress is all still there, no scene file changed).

#include <filesystem>
#include <map>
#include <string>

namespace jr::test {

/// The progress a player had kept before the bad input: level 2 unlocked, level 2 entered, the
/// tutorial passed, the channel music off.
void writeEarlierProgress(const std::string& storePath);
/// Whether the store at `storePath` still holds that progress (read by a store of its own);
/// "" when it does, else what is missing.
std::string missingEarlierProgress(const std::string& storePath);

/// Every file under `folder` with its bytes.
std::map<std::string, std::string> filesUnder(const std::filesystem::path& folder);

/// Copies the shipped assets into `into` (build list, scenes, templates, resources, sounds,
/// host.json) and returns the copy's folder.
std::filesystem::path copyShippedAssets(const std::filesystem::path& into);

/// The bytes of a file ("" when it cannot be read).
std::string readBytes(const std::filesystem::path& file);

}  // namespace jr::test
