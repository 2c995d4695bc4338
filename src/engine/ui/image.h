#pragma once
// Images: a sprite (by name) tinted with a colour, filling the element's rectangle.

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

class Image : public Graphic {
 public:
  Sprite sprite;                ///< the picture (default none: a plain rectangle)
  bool preserveAspect = false;  ///< draw the sprite without stretching it (default false)

  static void reflect(KindBuilder<Image>& k);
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
