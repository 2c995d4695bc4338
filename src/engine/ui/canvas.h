#pragma once
// Canvases: the roots of UI trees.
//
// Every canvas is drawn over the 3D view, in screen space. A canvas's object is expected to be a
// root object; the UI places it itself: its layout rectangle covers the whole screen in layout
// units, its transform sits at the screen's centre (in pixels) with the canvas scale as its local
// scale, so every element's world position is its pivot in screen pixels.
//
// Layout units: with no CanvasScaler, or one at constant pixel size, one unit is scaleFactor
// pixels (1 by default). With a CanvasScaler that scales with the screen size, the reference
// resolution fills the screen: the scale is 2^lerp(log2(screen width / reference width),
// log2(screen height / reference height), matchWidthOrHeight), so with matching aspect ratios
// the whole reference rectangle maps onto the whole screen.
//
// Canvases with a higher sortOrder draw over lower ones and receive the pointer first; between
// equal orders the one enabled later is on top. Within a canvas, later children draw over earlier
// ones and over their parent. A canvas below another canvas is an ordinary element of the outer
// one (its own sort order is not used).

#include <array>
#include <cstdint>
#include <string_view>

#include "common/math.h"
#include "engine/component.h"

namespace jr {

class Ui;

class Canvas : public Component {
 public:
  ~Canvas() override;

  int sortOrder = 0;  ///< drawing and pointer order among canvases, -32768..32767 (default 0)

  /// Pixels per layout unit now (from a CanvasScaler on the same object, else 1).
  float scaleFactor() const;
  /// The canvas's size in layout units (the screen size divided by the scale).
  Vector2 size() const;

  void onCreate() override;
  /// Registers with the UI and lays the canvas out at once, so that hooks running after it (the
  /// creation and first-frame hooks of its elements) see their transforms in place.
  void onEnable() override;
  void onDisable() override;
  static void reflect(KindBuilder<Canvas>& k);

 private:
  friend class Ui;
  Ui* ui_ = nullptr;
  std::uint64_t order_ = 0;  // when it was enabled, for equal sort orders
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// How a canvas on the same object maps layout units to pixels (see the top of this file).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;  ///< default: constant pixel size
  float scaleFactor = 1;                                 ///< pixels per unit at constant pixel size (default 1)
  Vector2 referenceResolution{1280.f, 720.f};            ///< layout size that fills the screen (default 1280 x 720)
  float matchWidthOrHeight = 0;                          ///< 0 follows the width, 1 the height (default 0)

  /// Pixels per layout unit for a screen of `screen` pixels.
  float scaleFor(Vector2 screen) const;
  static void reflect(KindBuilder<CanvasScaler>& k);
};

template <>
struct EnumNames<ScaleMode> {
  static constexpr std::array<std::string_view, 2> names{"ConstantPixelSize", "ScaleWithScreenSize"};
};

}  // namespace jr
