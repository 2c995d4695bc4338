#pragma once
// How sprite and sprite-border fields are read from and written to scene files (for the .cpp files that register a
// kind with such a field).

#include <cmath>
#include <string>

#include "engine/codec.h"
#include "engine/ui/image.h"

namespace jr {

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
