#pragma once
// Renders an SVG file to PNG with a real renderer, rsvg-convert (Debian's librsvg2-bin, installed
// by scripts/setup.sh), so that tests see a picture the way a browser or viewer would.

#include <filesystem>

#include "common/result.h"

namespace jr::test {

struct PixelSize {
  int width = 0, height = 0;
};

/// Converts `svg` to the PNG `png` and returns the picture's size; fails when rsvg-convert is
/// missing, refuses the file or writes no PNG.
Result<PixelSize> renderSvg(const std::filesystem::path& svg, const std::filesystem::path& png);

}  // namespace jr::test
