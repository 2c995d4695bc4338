/*
 * Copies the back buffer into a texture while a scene load is pending, then draws that copy with
 * falling opacity once the active scene's id has changed. Each keep() replaces the earlier copy
 * and resets the clock, which the first draw() in the new scene starts.
 */
#include "desktop/scene_fade.h"

#include <algorithm>

#include "engine/world.h"

namespace jr::desktop {

void SceneFade::keep(World& world, int width, int height) {
  if (!world.loadPending()) return;
  if (!frame_ || frame_.width() != width || frame_.height() != height) frame_ = GlTexture(width, height, nullptr);
  glBindTexture(GL_TEXTURE_2D, frame_.id());
  glReadBuffer(GL_BACK);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
  glBindTexture(GL_TEXTURE_2D, 0);
  kept_ = true;
  keptScene_ = world.activeScene().id;
  startedAt_ = -1;
}

void SceneFade::draw(World& world, Painter& painter) {
  opacity_ = 0;
  if (!kept_) return;
  if (world.activeScene().id == keptScene_) {
    if (!world.loadPending()) kept_ = false;  // the load was refused: the scene stays, no dissolve
    return;
  }
  const double now = world.time().unscaledTime();
  if (startedAt_ < 0) startedAt_ = now;
  // 0.1 s into the dissolve this gives 1 - 0.1 / 0.4 = 0.75.
  opacity_ = static_cast<float>(1.0 - (now - startedAt_) / kSeconds);
  if (opacity_ <= 0) {
    opacity_ = 0;
    kept_ = false;
    return;
  }
  // The copied frame's rows run from the bottom up.
  painter.image(frame_, {0, 0, static_cast<float>(painter.width()), static_cast<float>(painter.height())},
                {1, 1, 1, std::min(opacity_, 1.f)}, {0, 1, 1, 0});
}

}  // namespace jr::desktop
