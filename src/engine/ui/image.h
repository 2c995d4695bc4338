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

class Image : public Graphic {
 public:
  Sprite sprite;                ///< the picture (default none: a plain rectangle)
  bool preserveAspect = false;  ///< draw the sprite without stretching it (default false)

  static void reflect(KindBuilder<Image>& k);
};

}  // namespace jr
