/*
 * Finds a font file that covers Chinese and turns strings into white textures that are tinted when
 * drawn. The font found here is handed to the renderer, which opens it once per size and style and
 * keeps those handles until it is destroyed. A text request is normalised into a key and answered
 * from the cache, or else rendered, converted to RGBA, respaced if needed and uploaded. The frame
 * counter ties requests to eviction: each request stamps its entry, and the per-frame call drops
 * entries whose stamp has grown too old.
 */
#include "desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace jr::desktop {

Result<FontFile> findCjkFont() {
  // A set but unusable variable is an error and does not fall through to fontconfig, so a mistyped
  // path is noticed. An empty value counts as unset.
  if (const char* env = std::getenv("JUMPRUN_FONT"); env && *env) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(env, ec)) return FontFile{env, 0};
    return fail(std::string("JUMPRUN_FONT names ") + env + ", which is not a readable file");
  }
  // A configuration of our own, released here: fontconfig keeps nothing behind.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return fail("fontconfig cannot start");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=zh-cn"));
  // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
  // the configuration rules and the defaults.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  std::optional<FontFile> found;
  if (match) {
    FcChar8* file = nullptr;
    int index = 0;
    FcLangSet* langs = nullptr;
    // FcFontMatch returns the nearest font even when it lacks the language asked for, so the
    // match's own language set is checked. Another territory of the same language is accepted too.
    const bool hasChinese = FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
                            FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("zh-cn")) != FcLangDifferentLang;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && hasChinese) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      // The file string belongs to the match pattern, so it is copied into the FontFile before
      // that pattern is destroyed below.
      found = FontFile{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
  }
  FcConfigDestroy(config);
  if (!found) return fail("no font with Chinese characters found (install fonts-wqy-microhei or set JUMPRUN_FONT)");
  return *found;
}

TextRenderer::TextRenderer(FontFile font) : file_(std::move(font)) {
  if (TTF_Init() != 0) throw std::runtime_error(std::string("SDL2_ttf cannot start: ") + TTF_GetError());
  // Open one size now so that a bad file is reported at start-up, not at the first text.
  try {
    this->font(16, false, false);
  } catch (...) {
    // A constructor that throws never gets its destructor run, so TTF_Init is balanced here.
    TTF_Quit();
    throw;
  }
}

TextRenderer::~TextRenderer() {
  // Fonts have to be closed while SDL2_ttf is still initialised, so TTF_Quit comes last.
  cache_.clear();
  for (auto& [key, f] : fonts_) TTF_CloseFont(f);
  TTF_Quit();
}

TTF_Font* TextRenderer::font(int pixelSize, bool bold, bool italic) {
  const auto key = std::tuple{pixelSize, bold, italic};
  // Handles are shared by all texts of the same size and style, and endFrame does not close them.
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file_.path.string().c_str(), pixelSize, file_.index);
  if (!f) throw std::runtime_error("cannot open the font " + file_.path.string() + ": " + TTF_GetError());
  TTF_SetFontStyle(f, (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0));
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  fonts_[key] = f;
  return f;
}

std::pair<int, int> TextRenderer::measure(const std::string& utf8, int pixelSize, bool bold) {
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font(std::clamp(pixelSize, 1, 512), bold, false), utf8.c_str(), &w, &h) != 0) return {0, 0};
  return {w, h};
}

namespace {

// Moves the lines of a wrapped text (one line height apart, as SDL2_ttf sets them) to `spacing`
// line heights apart.
void respace(std::vector<std::uint8_t>& pixels, TextImage& image, float spacing) {
  // For example, a 60 pixel high image with a line height of 20 has 3 lines. At spacing 1.5 the
  // step is 30 and the new height is 30 * 2 + 20 = 80.
  const int skip = std::max(image.lineHeight, 1);
  const int lines = std::max(1, (image.height + skip - 1) / skip);
  if (lines < 2) return;
  const int step = std::max(1, static_cast<int>(std::lround(skip * spacing)));
  const int height = step * (lines - 1) + (image.height - skip * (lines - 1));
  const size_t stride = static_cast<size_t>(image.width) * 4;
  std::vector<std::uint8_t> out(stride * static_cast<size_t>(std::max(height, 1)), 0);
  for (int l = 0; l < lines; ++l) {
    const int from = l * skip, rows = std::min(skip, image.height - from), to = l * step;
    for (int y = 0; y < rows && to + y < height; ++y) {
      const size_t src = static_cast<size_t>(from + y) * stride, dst = static_cast<size_t>(to + y) * stride;
      // Tall glyphs of one line may reach into the next line's rows: keep the stronger pixel.
      for (size_t i = 0; i < stride; i += 4) {
        if (pixels[src + i + 3] > out[dst + i + 3]) std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(src + i), 4, out.begin() + static_cast<std::ptrdiff_t>(dst + i));
      }
    }
  }
  pixels = std::move(out);
  image.height = height;
  image.lineHeight = step;
}

}  // namespace

const TextImage* TextRenderer::get(const std::string& utf8, const TextStyle& style) {
  if (utf8.empty()) return nullptr;
  const int size = std::clamp(style.pixelSize, 1, 512);
  // The spacing becomes an integer in thousandths so that the key compares exactly: 1.25 gives
  // 1250.
  const int spacing = static_cast<int>(std::lround(std::clamp(style.lineSpacing, 0.1f, 10.f) * 1000.f));
  const Key key{utf8, size, (style.bold ? 1 : 0) | (style.italic ? 2 : 0), static_cast<int>(style.align),
                std::max(style.wrapWidth, 0), spacing};
  if (auto it = cache_.find(key); it != cache_.end()) {
    it->second.lastUsed = frame_;
    return &it->second.image;
  }
  TTF_Font* f = font(size, style.bold, style.italic);
  // The alignment is state on the shared font handle, so it is set before each rendering.
  TTF_SetFontWrappedAlign(f, style.align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                             : style.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                                : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(style.wrapWidth, 0)));
  if (!rendered) return nullptr;
  // On a little-endian machine this format lies in memory as R, G, B, A, which puts alpha in byte
  // 3, where respace looks for it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  std::vector<std::uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Rows are copied one by one because the surface's pitch may be larger than width * 4.
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    std::copy(row, row + rgba->w * 4, pixels.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rgba->w * 4));
  }
  SDL_UnlockSurface(rgba);
  Entry e;
  e.image.width = rgba->w;
  e.image.height = rgba->h;
  e.image.lineHeight = TTF_FontLineSkip(f);
  if (spacing != 1000) respace(pixels, e.image, spacing / 1000.f);
  e.image.texture = GlTexture(e.image.width, e.image.height, pixels.data());
  e.lastUsed = frame_;
  SDL_FreeSurface(rgba);
  // Map nodes do not move, so the pointer stays valid until endFrame drops the entry or the
  // renderer is destroyed.
  return &cache_.emplace(key, std::move(e)).first->second.image;
}

std::u32string TextRenderer::missingGlyphs(const std::string& utf8) {
  TTF_Font* f = font(16, false, false);
  std::u32string missing;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the sequence length; a byte that starts no sequence counts as one
    // character, so the loop advances. E4 B8 AD has length 3 and builds 0x4, 0x138, then 0x4E2D. A
    // missing character is listed each time it occurs.
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1f) : n == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3f);
    }
    i += static_cast<size_t>(n);
    if (cp == '\n' || cp == ' ') continue;
    if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) missing.push_back(cp);
  }
  return missing;
}

void TextRenderer::endFrame(int keepFrames) {
  ++frame_;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // With keepFrames 300, a text last used in frame 10 survives until the counter reaches 311.
    if (frame_ - it->second.lastUsed > static_cast<std::uint64_t>(keepFrames)) it = cache_.erase(it);
    else ++it;
  }
}

}  // namespace jr::desktop
