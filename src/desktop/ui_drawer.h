#pragma once
// Draws the world's UI model over the 3D view: every enabled image and text of the UI draw list,
// canvas by canvas in sort order, each element over the ones before it.
//
// How the model looks on screen:
// - Images fill their rectangle with their colour, or with their sprite: the PNG file
//   <asset root>/sprites/<name>.png (stretched, or fitted inside the rectangle when the image
//   preserves its aspect). A sprite without a file is drawn as the plain rectangle.
// - Controls (button, toggle, slider, drop-down) on the image's object tint it by state: normal
//   as set, pressed darker (x 0.78), not interactable darker and half transparent. Control
//   backgrounds and slider handles get rounded corners; a drop-down shows a small arrow at its
//   right edge.
// - Texts are laid out by SDL2_ttf at font size x the canvas scale, wrapped at the rectangle's
//   width unless they overflow horizontally, aligned by their anchor, cut at the rectangle's
//   bottom unless they overflow vertically; a local scale (a panel popping in) scales the drawn
//   glyphs without re-laying them out.
// - An Outline on the object draws the graphic again four times behind it, shifted by +-the
//   effect distance, in the effect colour.

#include <filesystem>
#include <map>
#include <string>

#include "desktop/painter.h"
#include "desktop/text.h"

namespace jr {
class World;
}

namespace jr::desktop {

class UiDrawer {
 public:
  UiDrawer(Painter& painter, TextRenderer& text);

  /// Draws the world's UI into the painter's current pass (between begin and end).
  void draw(World& world);
  /// Elements drawn by the last draw.
  int lastElements() const { return lastElements_; }

 private:
  const GlTexture* sprite(const std::filesystem::path& folder, const std::string& name);

  Painter& painter_;
  TextRenderer& text_;
  std::map<std::filesystem::path, GlTexture> sprites_;  // by file; an empty texture: no usable file
  int lastElements_ = 0;
};

}  // namespace jr::desktop
