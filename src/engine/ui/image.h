#pragma once
// Images: a sprite (by name) tinted with a colour, filling the element's rectangle.

#include <cmath>
#include <string>

#include "engine/codec.h"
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

/// Sprite borders in a scene file: [left, top, right, bottom] in the picture's pixels, each >= 0.
template <>
struct Codec<SpriteBorder> {
  static void load(SpriteBorder& v, const Json& j, LoadContext& ctx) {
    const auto a = detail::loadFloats<4>(j, ctx);
    for (float f : a) {
      if (!(f >= 0) || !std::isfinite(f)) ctx.fail("sprite borders are pixels, 0 or more");
    }
    v = {a[0], a[1], a[2], a[3]};
  }
  static Json save(const SpriteBorder& v, SaveContext&) {
    return Json::array({detail::saveFloat(v.left), detail::saveFloat(v.top), detail::saveFloat(v.right), detail::saveFloat(v.bottom)});
  }
};

/// A sprite field in a scene file: its name, or null for none.
template <>
struct Codec<Sprite> {
  static void load(Sprite& v, const Json& j, LoadContext& ctx) {
    v = {};
    if (j.is_null()) return;
    if (!j.is_string()) detail::expected(ctx, "a sprite name or null", j);
    v.name = j.get<std::string>();
  }
  static Json save(const Sprite& v, SaveContext&) { return v.empty() ? Json() : Json(v.name); }
};

}  // namespace jr
