#pragma once
// PNG files of RGBA pixels: the screenshots' writer and a reader for the files it writes (and for
// any other 8-bit, non-interlaced greyscale, RGB or RGBA PNG), built on zlib.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"

namespace jr::desktop {

/// An image of 8-bit RGBA pixels, rows from the top down.
struct PixelImage {
  int width = 0;                    ///< pixels
  int height = 0;                   ///< pixels
  std::vector<std::uint8_t> rgba;   ///< width * height * 4 bytes, row after row from the top

  /// Pointer to the pixel at column x, row y (0 at the top).
  std::uint8_t* at(int x, int y) { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
  const std::uint8_t* at(int x, int y) const { return rgba.data() + (static_cast<size_t>(y) * width + x) * 4; }
};

/// The PNG encoding of an image (RGBA, 8 bits per channel).
std::vector<std::uint8_t> encodePng(const PixelImage& image);

/// Writes the image as a PNG file; a failure names the file and the fault.
Result<> writePng(const std::filesystem::path& file, const PixelImage& image);

/// Decodes PNG bytes into RGBA; a failure names `shownName` and the fault (not a PNG, a damaged
/// chunk, an unsupported colour type or bit depth, interlacing).
Result<PixelImage> decodePng(const std::vector<std::uint8_t>& bytes, const std::string& shownName);

/// Reads a PNG file; a failure names the file and the fault.
Result<PixelImage> readPng(const std::filesystem::path& file);

}  // namespace jr::desktop
