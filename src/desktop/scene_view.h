#pragma once
// What the main camera sees, read from the world's render model: every renderer as a shape or a
// model (posed by its animator, or by its looping clip in game time, or at rest), the particles
// of every emitter, and the scene's sky material as the sky gradient.
//
// Renderers the camera does not see are still listed when they are near enough to throw a
// shadow into the view (`visible` false: the shadow pass draws them, the main pass does not).
// A renderer under an object tagged "Player" keeps casting its shadow while it is disabled (the
// camera rig hides the player's mesh in one situation; its shadow still shows where it will land).

#include "desktop/scene_renderer.h"

namespace jr {
class World;
}

namespace jr::desktop {

/// The tag whose renderers cast a shadow even while they are disabled.
inline constexpr const char* kShadowTag = "Player";

/// Builds the frame for a viewport of `width` x `height` pixels. Without a main camera the frame
/// has nothing to draw and `hasCamera` reads false.
struct SceneView {
  SceneFrame frame;
  bool hasCamera = false;
};
SceneView buildSceneView(World& world, int width, int height);

}  // namespace jr::desktop
