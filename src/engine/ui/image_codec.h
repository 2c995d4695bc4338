#pragma once
// How a sprite field is read from and written to scene files (for the .cpp files that register a
// kind with such a field).

#include <string>

#include "engine/codec.h"
#include "engine/ui/image.h"

namespace jr {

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
