#pragma once
// Inside the engine only (world.cpp, world_scenes.cpp): what the world keeps for reading and
// writing scene files, out of world.h so that its users do not compile the JSON library.

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/json.h"
#include "engine/world.h"

namespace jr {

struct World::SceneFiles {
  struct SettingEntry {
    SettingHandler apply;
    std::function<Json()> save;
  };
  std::unordered_map<std::string, Json> templates;       // parsed and checked, by name
  std::unordered_map<std::string, SettingEntry> settings;  // scene setting handlers, by key
};

}  // namespace jr
