#pragma once
// What the main camera sees, read from the world's render model: the renderers it sees as
// shapes, the scene's sky material as the sky gradient, and a blob shadow under each renderer
// of the player (an object tagged "Player", or below one).

#include "desktop/scene_renderer.h"

namespace jr {
class World;
}

namespace jr::desktop {

/// The tag whose renderers get a blob shadow.
inline constexpr const char* kShadowTag = "Player";

/// Builds the frame for a viewport of `width` x `height` pixels. Without a main camera the frame
/// has no shapes and `hasCamera` reads false.
struct SceneView {
  SceneFrame frame;
  bool hasCamera = false;
};
SceneView buildSceneView(World& world, int width, int height);

}  // namespace jr::desktop
