#pragma once
// The game's models by name: "crate" is the file <asset root>/models/crate.glb, loaded on first
// use and kept for the world's lifetime (model.h says what a model holds).
//
// A name is a plain file stem and never reaches outside the models folder (the rules of asset
// names in resources.h); only regular files are read, never symbolic links. A file that cannot
// be loaded is refused with one log line, "Model refused: models/<name>.glb: <where>: <fault>",
// the first time it is asked for; whoever asked goes on without it (a renderer then shows its
// shape) and later asks for the same name return nothing without another line.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "engine/model.h"
#include "engine/world_system.h"

namespace jr {

class Models : public WorldSystem {
 public:
  explicit Models(World& world) : WorldSystem(world) {}

  /// The model called `name`, or nullptr (see the top of this file for what is logged).
  const Model* find(std::string_view name);
  /// The same, shared: the front-end keeps models it has uploaded alive this way.
  std::shared_ptr<const Model> shared(std::string_view name);
  /// The model or the text of its refusal, without logging (the scene checks use it).
  Result<std::shared_ptr<const Model>> load(std::string_view name);
  /// The folder models are read from: <asset root>/models.
  std::filesystem::path folder() const;
  /// The stems of the .glb files in the folder, sorted (empty when there is no folder).
  std::vector<std::string> available() const;
  /// How many models were loaded so far (refused ones not counted).
  std::size_t loadedCount() const;

 private:
  struct Entry {
    std::shared_ptr<const Model> model;  // null when refused
    std::string error;
  };
  const Entry& entry(std::string_view name);
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace jr
