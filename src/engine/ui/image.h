#pragma once
// Images: a sprite (by name) tinted with a colour, filling the element's rectangle.

#include <string>

#include "engine/component.h"
#include "engine/ui/graphic.h"

namespace jr {

/// A picture by name. The desktop front-end looks the name up in its own pictures; the engine
/// does not check it. An empty name is no sprite (a plain rectangle of the image's colour).
struct Sprite {
  std::string name;  ///< picture name; "" for none
  bool empty() const { return name.empty(); }
  bool operator==(const Sprite&) const = default;
};

/// Nine-slice borders of a picture, in its pixels: the corners keep their size (one picture pixel
/// per layout unit), the edges stretch along their length and the middle both ways. All zero
/// stretches the whole picture. Without a top and a bottom border the picture is a "three-slice"
/// bar: drawn at the rectangle's height, its left and right ends scaled by the same factor. When
/// the rectangle is smaller than its borders, they shrink to fit.
struct SpriteBorder {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return left <= 0 && top <= 0 && right <= 0 && bottom <= 0; }
  bool operator==(const SpriteBorder&) const = default;
};

class Image : public Graphic {
 public:
  Sprite sprite;                ///< the picture (default none: a plain rectangle)
  bool preserveAspect = false;  ///< draw the sprite without stretching it (default false)
  SpriteBorder border;          ///< nine-slice borders of the sprite (default none: stretched whole)
  /// The picture shown while a control on the same object is pressed, in place of `sprite`
  /// (same borders); none (default): the pressed control is shown darker instead.
  Sprite pressedSprite;

  static void reflect(KindBuilder<Image>& k);
};

}  // namespace jr
