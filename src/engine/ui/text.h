#pragma once
// Text labels and the outline effect. The engine keeps what a label says and how it is set; the
// desktop front-end lays the glyphs out (CJK included) inside the element's rectangle.

#include <array>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/ui/graphic.h"

namespace jr {

/// Where the text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
/// Lines longer than the rectangle: broken onto the next line, or running past the edge.
enum class HorizontalWrap { Wrap, Overflow };
/// Lines below the rectangle: cut off, or running past the edge.
enum class VerticalWrap { Truncate, Overflow };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

class Text : public Graphic {
 public:
  /// A text's colour starts black (other graphics start white).
  Text();

  /// What the label says (UTF-8).
  const std::string& text() const { return text_; }
  void setText(std::string text) { text_ = std::move(text); }

  int fontSize = 14;                                        ///< in layout units (default 14)
  std::string font;                                         ///< font name; "" (default) for the front-end's default font
  FontStyle fontStyle = FontStyle::Normal;                  ///< bold / italic (default normal)
  TextAnchor alignment = TextAnchor::UpperLeft;             ///< placement in the rectangle (default upper left)
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap; ///< default: wrap at the right edge
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;   ///< default: cut at the bottom edge
  float lineSpacing = 1;                                    ///< line height factor (default 1)

  /// Whether the style includes bold.
  bool bold() const { return fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic; }
  /// Turns bold on or off, keeping italic.
  void setBold(bool on);

  static void reflect(KindBuilder<Text>& k);

 private:
  std::string text_;
};

/// Draws the graphic on the same object a second time, shifted, behind it: an outline.
class Outline : public Component {
 public:
  Color effectColor{0.f, 0.f, 0.f, 0.5f};  ///< outline colour (default half-transparent black)
  Vector2 effectDistance{1.f, -1.f};       ///< shift in layout units, x right and y up (default (1, -1))
  bool useGraphicAlpha = true;             ///< multiply by the graphic's opacity (default true)

  static void reflect(KindBuilder<Outline>& k);
};

template <>
struct EnumNames<TextAnchor> {
  static constexpr std::array<std::string_view, 9> names{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                         "LowerLeft",  "LowerCenter",  "LowerRight"};
};
template <>
struct EnumNames<HorizontalWrap> {
  static constexpr std::array<std::string_view, 2> names{"Wrap", "Overflow"};
};
template <>
struct EnumNames<VerticalWrap> {
  static constexpr std::array<std::string_view, 2> names{"Truncate", "Overflow"};
};
template <>
struct EnumNames<FontStyle> {
  static constexpr std::array<std::string_view, 4> names{"Normal", "Bold", "Italic", "BoldAndItalic"};
};

}  // namespace jr
