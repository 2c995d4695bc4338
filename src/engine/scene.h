#pragma once
// A loaded scene: every load (also reloading the same file) is a new scene with a new id.

#include <cstdint>
#include <string>

namespace jr {

struct Scene {
  std::uint64_t id = 0;    ///< 0: no scene
  std::string name;        ///< from the build list
  int buildIndex = -1;     ///< -1 for scenes that are not in the build list (and the kept scene)
  bool loaded = false;     ///< all objects created (false while its creation hooks run)
  bool operator==(const Scene& o) const { return id == o.id; }
  explicit operator bool() const { return id != 0; }
};

/// Id of the scene that holds objects kept across scene loads.
inline constexpr std::uint64_t kKeptSceneId = 1;

}  // namespace jr
