#pragma once
// How a sky material field is read from and written to scene files (for the .cpp files that
// register a kind with such a field, and the scene setting "sky").

#include "engine/codec.h"
#include "engine/render.h"

namespace jr {

/// A sky material in a scene file: {"name": "Day", "color": [r, g, b(, a)]} for a plain sky, or
/// {"name": "Dusk", "top": [...], "horizon": [...], "bottom": [...]} for a gradient ("horizon" may
/// be left out: it is then the mean of top and bottom); null for no sky. A material has a "name"
/// and either "color" or both "top" and "bottom".
template <>
struct Codec<SkyMaterial> {
  static void load(SkyMaterial& v, const Json& j, LoadContext& ctx);
  static Json save(const SkyMaterial& v, SaveContext& ctx);
};

}  // namespace jr
