#pragma once
// The shipped scenes dressed with the game's models, pictures and effects, for the benchmarks
// that measure a dressed level while the shipped scene files still show coloured boxes. The
// dressing follows assets/models/README.md: floors become grass or stone blocks fitted to their
// boxes, the player the animated character (with its landing puff), checkpoints and the finish
// their markers standing on the floor, the gate, the trap platform, blades, landmarks (the crane
// among them) and crates their models, the fireworks a particle emitter; trees, bushes and rocks
// line the course; the camera keeps clear of walls; the joystick, the jump and pause buttons and
// the panels take their pictures. Objects whose renderer already names a model are left as they
// are, so a scene that is dressed already passes through unchanged.

#include <filesystem>
#include <string>

#include "engine/json.h"

namespace jr::bench {

/// Dresses the objects of one scene file (its JSON, changed in place).
void dressScene(Json& scene);

/// A folder `into` (made afresh) holding dressed copies of `assets`' scenes and links to
/// everything else in `assets`; returns it, to be used as a world's asset root.
std::filesystem::path dressedAssets(const std::filesystem::path& assets, const std::filesystem::path& into);

/// The dressed copy of `assets` in a folder of the temporary directory named after `name` and
/// this process, removed again when the object goes.
class DressedAssets {
 public:
  DressedAssets(const std::filesystem::path& assets, const std::string& name);
  ~DressedAssets();
  DressedAssets(const DressedAssets&) = delete;
  DressedAssets& operator=(const DressedAssets&) = delete;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

}  // namespace jr::bench
