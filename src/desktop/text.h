#pragma once
// Text for the UI and the overlays, through SDL2_ttf with a font that covers Chinese.
//
// The font is the file named by the environment variable JUMPRUN_FONT when it is set, otherwise
// the font fontconfig picks for Chinese (lang zh-cn), e.g. WenQuanYi Micro Hei. Texts are
// rendered white at their pixel size into textures (tinted when drawn) and kept while they are
// drawn; a text not drawn for a few seconds of frames is dropped.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <map>
#include <string>
#include <tuple>

#include "common/result.h"
#include "desktop/painter.h"

typedef struct _TTF_Font TTF_Font;

namespace jr::desktop {

/// Where a font file is and which face of it to use (a .ttc holds several).
struct FontFile {
  std::filesystem::path path;
  int index = 0;  ///< face index inside the file
};

/// The font for Chinese texts: JUMPRUN_FONT, else fontconfig's choice for zh-cn; fails, saying
/// why, when neither gives a readable file.
Result<FontFile> findCjkFont();

enum class TextAlign { Left, Center, Right };

/// How a text is laid out: the caller's rectangle decides wrapping and clipping.
struct TextStyle {
  int pixelSize = 14;              ///< font size in window pixels
  bool bold = false;
  bool italic = false;
  TextAlign align = TextAlign::Left;  ///< horizontal alignment of each line
  int wrapWidth = 0;               ///< pixels; lines longer than this wrap (0: only at line breaks)
  float lineSpacing = 1;           ///< distance between lines in line heights (default 1)
};

/// A rendered text: white glyphs on transparent, `texture` sized to the text.
struct TextImage {
  GlTexture texture;
  int width = 0, height = 0;  ///< pixels
  int lineHeight = 0;         ///< pixels between baselines
};

class TextRenderer {
 public:
  /// Opens the font (SDL2_ttf is initialised here); throws std::runtime_error naming the file.
  explicit TextRenderer(FontFile font);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// The texture of `utf8` in `style` (rendered on first use). nullptr for an empty text.
  const TextImage* get(const std::string& utf8, const TextStyle& style);
  /// Size `utf8` would take on one line, in pixels, without rendering it.
  std::pair<int, int> measure(const std::string& utf8, int pixelSize, bool bold);
  /// The characters of `utf8` the font has no glyph for (they would show as boxes), in order.
  std::u32string missingGlyphs(const std::string& utf8);
  /// Called once per frame: drops texts not used for `keepFrames` frames.
  void endFrame(int keepFrames = 300);
  /// Texts held now.
  size_t cached() const { return cache_.size(); }
  const FontFile& font() const { return file_; }

 private:
  TTF_Font* font(int pixelSize, bool bold, bool italic);
  struct Entry {
    TextImage image;
    std::uint64_t lastUsed = 0;
  };
  using Key = std::tuple<std::string, int, int, int, int, int>;  // text, size, style bits, alignment, wrap, spacing in 1/1000
  FontFile file_;
  std::map<std::tuple<int, bool, bool>, TTF_Font*> fonts_;
  std::map<Key, Entry> cache_;
  std::uint64_t frame_ = 0;
};

}  // namespace jr::desktop
