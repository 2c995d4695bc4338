#pragma once
// Draws the world's UI model over the 3D view: every enabled image and text of the UI draw list,
// canvas by canvas in sort order, each element over the ones before it.
//
// How the model looks on screen:
// - Images fill their rectangle with their colour, or with their sprite tinted by it: the PNG
//   file <asset root>/ui/<name>.png (the game's generated pictures), else
//   <asset root>/sprites/<name>.png; stretched, nine-sliced by the image's borders, or fitted
//   inside the rectangle when the image preserves its aspect. A sprite without a file is drawn as
//   the plain rectangle.
// - Controls (button, toggle, slider, drop-down) on the image's object show their state: pressed
//   with the image's pressed sprite, or darker (x 0.78) without one; not interactable darker and
//   half transparent. Control backgrounds without a sprite get rounded corners, slider handles
//   without one are round; a drop-down shows a small arrow at its right edge. A slider's fill and
//   handle, a toggle's check mark and a loading bar are images of their own (their sprites and
//   borders make the finished widgets).
// - Texts are laid out by SDL2_ttf at font size x the canvas scale, wrapped at the rectangle's
//   width unless they overflow horizontally, aligned by their anchor, cut at the rectangle's
//   bottom unless they overflow vertically; a local scale (a panel popping in) scales the drawn
//   glyphs without re-laying them out.
// - Texts keep their line spacing (lines are set that many line heights apart).
// - An Outline on the object draws the graphic again eight times behind it, shifted around it
//   by the effect distance, in the effect colour: an even rim.

#include <filesystem>
#include <map>
#include <string>

#include "desktop/painter.h"
#include "desktop/text.h"

namespace jr {
class World;
struct SpriteBorder;
}

namespace jr::desktop {

/// The folders sprites are looked up in, below the asset root, in order.
inline constexpr const char* kSpriteFolders[] = {"ui", "sprites"};

class UiDrawer {
 public:
  UiDrawer(Painter& painter, TextRenderer& text);

  /// Draws the world's UI into the painter's current pass (between begin and end).
  void draw(World& world);
  /// Elements drawn by the last draw.
  int lastElements() const { return lastElements_; }

 private:
  const GlTexture* sprite(const std::filesystem::path& assetRoot, const std::string& name);
  void drawSliced(const GlTexture& t, const PixelRect& r, const SpriteBorder& b, float unit, Color c);

  Painter& painter_;
  TextRenderer& text_;
  std::map<std::string, GlTexture> sprites_;  // by name; an empty texture: no usable file
  int lastElements_ = 0;
};

}  // namespace jr::desktop
