#pragma once
// Reading colours back from captured frames in the window tests.

#include <algorithm>
#include <cstdint>

#include "desktop/png.h"

namespace jr::desktop::pixels {

struct Rgb {
  float r = 0, g = 0, b = 0;
  float luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
};

/// The pixel at (x, y), clamped to the image, as fractions of full intensity.
inline Rgb at(const PixelImage& img, int x, int y) {
  x = std::clamp(x, 0, img.width - 1);
  y = std::clamp(y, 0, img.height - 1);
  const std::uint8_t* p = img.at(x, y);
  return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
}

/// The mean colour of the square of (2 half + 1)² pixels around (x, y).
inline Rgb meanPatch(const PixelImage& img, int x, int y, int half) {
  Rgb s;
  int n = 0;
  for (int dy = -half; dy <= half; ++dy) {
    for (int dx = -half; dx <= half; ++dx) {
      const Rgb c = at(img, x + dx, y + dy);
      s.r += c.r;
      s.g += c.g;
      s.b += c.b;
      ++n;
    }
  }
  return {s.r / n, s.g / n, s.b / n};
}

}  // namespace jr::desktop::pixels
