#pragma once
// How a clip field is read from and written to scene files (for the .cpp files that register a
// kind with such a field).

#include "engine/audio_clip.h"
#include "engine/codec.h"

namespace jr {

/// A clip field in a scene file: the clip's name (read from sounds/), or null for none. A name
/// without a usable sound file refuses the file, naming the field and the sound.
template <>
struct Codec<AudioClipRef> {
  static void load(AudioClipRef& v, const Json& j, LoadContext& ctx);
  static Json save(const AudioClipRef& v, SaveContext&) { return v ? Json(v->name()) : Json(); }
};

}  // namespace jr
