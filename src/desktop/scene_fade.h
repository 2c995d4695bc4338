#pragma once
// A short dissolve between scenes: the last frame drawn of the scene being left fades out over
// the first frames of the next one, in real time (it runs while the game is paused, too). The
// game's timing is untouched: the new scene runs from its first frame, under the fading picture.
// The first scene of a run and a load that was refused show no dissolve.

#include <cstdint>

#include "desktop/painter.h"

namespace jr {
class World;
}

namespace jr::desktop {

class SceneFade {
 public:
  /// Seconds the dissolve takes.
  static constexpr double kSeconds = 0.4;

  /// Draws the kept frame over what is drawn so far while a dissolve runs (inside the painter's
  /// pass, over the UI).
  void draw(World& world, Painter& painter);
  /// Call once a frame is drawn, before it is shown: keeps it while a scene load is waiting to
  /// switch in (it may be the last frame of this scene).
  void keep(World& world, int width, int height);
  /// Opacity of the old frame at the last draw (0 when no dissolve runs).
  float opacity() const { return opacity_; }

 private:
  GlTexture frame_;
  bool kept_ = false;
  std::uint64_t keptScene_ = 0;  // the scene the kept frame shows
  double startedAt_ = -1;        // unscaled time the dissolve began
  float opacity_ = 0;
};

}  // namespace jr::desktop
