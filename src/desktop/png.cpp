/*
 * Turns RGBA images into PNG byte streams and back. Encoding filters the rows, deflates them with
 * zlib into a single IDAT chunk and frames it between IHDR and IEND. Decoding walks the chunks,
 * checks the length and checksum of each before using its data, joins the IDAT pieces, inflates
 * them in one go, undoes the row filters and widens grey or RGB to RGBA. The functions that take a
 * path add file access around these two, which work purely in memory.
 */
#include "desktop/png.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "common/files.h"

namespace jr::desktop {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// PNG integers are big-endian: 258 is written as 0, 0, 1, 2. get32 is the inverse.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

std::uint32_t get32(const std::uint8_t* p) {
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

// The checksum covers the type and the data but not the length, which is why typeAt is taken after
// the length is written. Empty data, as for IEND, still gets a checksum over its four type bytes.
void putChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(data.size() + 4));
  put32(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. With a =
// 10, b = 20, c = 12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties go to a,
// then b; another order would decode different pixels.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

}  // namespace

// Expects rgba to hold width * height * 4 bytes, since rows are read from it by pointer.
std::vector<std::uint8_t> encodePng(const PixelImage& image) {
  const size_t stride = static_cast<size_t>(image.width) * 4;
  // Each row is filtered with "Up" (the difference to the row above), which suits screenshots
  // with large flat areas and costs one pass.
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    std::uint8_t* row = raw.data() + static_cast<size_t>(y) * (stride + 1);
    const std::uint8_t* src = image.rgba.data() + static_cast<size_t>(y) * stride;
    // The byte ahead of each row names its filter: 0 for the first row, which has none above it, 2
    // (Up) for the others. Differences wrap modulo 256, so 5 below 10 is stored as 251, and
    // decoding gets 251 + 10 = 261, which narrows back to 5.
    row[0] = y == 0 ? 0 : 2;
    if (y == 0) {
      std::memcpy(row + 1, src, stride);
    } else {
      const std::uint8_t* above = src - stride;
      for (size_t i = 0; i < stride; ++i) row[1 + i] = static_cast<std::uint8_t>(src[i] - above[i]);
    }
  }
  // packedSize goes in as the buffer's capacity, zlib's worst case, and comes out as the length
  // used, hence the resize.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6);
  packed.resize(packedSize);

  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(image.width));
  put32(header, static_cast<std::uint32_t>(image.height));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, adaptive filters, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", packed);
  putChunk(out, "IEND", {});
  return out;
}

Result<> writePng(const std::filesystem::path& file, const PixelImage& image) {
  const std::vector<std::uint8_t> bytes = encodePng(image);
  return writeFileSafely(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

Result<PixelImage> decodePng(const std::vector<std::uint8_t>& bytes, const std::string& shownName) {
  auto refuse = [&](const std::string& what) { return jr::fail(shownName + ": " + what); };
  if (bytes.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
    return refuse("not a PNG file (bad signature)");
  }
  size_t at = kSignature.size();
  int width = 0, height = 0, colourType = -1;
  std::vector<std::uint8_t> packed;
  bool ended = false;
  while (!ended) {
    // Twelve bytes are the smallest chunk: length, type and checksum, four each. Passing this test
    // also keeps the subtraction in the next length check from wrapping below zero.
    if (at + 12 > bytes.size()) return refuse("truncated at byte " + std::to_string(at));
    const std::uint32_t length = get32(&bytes[at]);
    if (length > bytes.size() - at - 12) return refuse("chunk at byte " + std::to_string(at) + " runs past the end");
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    const std::uint8_t* data = &bytes[at + 8];
    const uLong crc = crc32(0, &bytes[at + 4], length + 4);
    if (crc != get32(data + length)) return refuse(type + " chunk at byte " + std::to_string(at) + " has a bad checksum");
    if (type == "IHDR") {
      if (length != 13) return refuse("IHDR chunk has length " + std::to_string(length));
      // A size with its top bit set turns negative here and is refused by the range check, which
      // also bounds the buffers allocated later.
      width = static_cast<int>(get32(data));
      height = static_cast<int>(get32(data + 4));
      colourType = data[9];
      if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return refuse("image size out of range");
      if (data[8] != 8) return refuse("bit depth " + std::to_string(data[8]) + " is not supported (8 only)");
      if (colourType != 0 && colourType != 2 && colourType != 6) {
        return refuse("colour type " + std::to_string(colourType) + " is not supported (grey, RGB, RGBA)");
      }
      if (data[12] != 0) return refuse("interlaced images are not supported");
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
      // joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    // Chunks of other types are skipped here once their length and checksum have passed.
    at += 12 + length;
  }
  if (colourType < 0) return refuse("no IHDR chunk");
  const int channels = colourType == 0 ? 1 : colourType == 2 ? 3 : 4;
  const size_t stride = static_cast<size_t>(width) * channels;
  std::vector<std::uint8_t> raw((stride + 1) * static_cast<size_t>(height));
  uLongf rawSize = static_cast<uLongf>(raw.size());
  // The inflated size must match exactly: a shorter stream would leave rows unfilled, and a longer
  // one does not fit the buffer and makes uncompress fail.
  if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || rawSize != raw.size()) {
    return refuse("damaged image data");
  }
  std::vector<std::uint8_t> pixels(stride * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* row = raw.data() + static_cast<size_t>(y) * (stride + 1);
    std::uint8_t* cur = pixels.data() + static_cast<size_t>(y) * stride;
    // The row above is taken from the decoded pixels, not from the filtered bytes, so rows must be
    // undone from the top down.
    const std::uint8_t* up = y > 0 ? cur - stride : nullptr;
    const int filter = row[0];
    if (filter > 4) return refuse("row " + std::to_string(y) + " has unknown filter " + std::to_string(filter));
    for (size_t i = 0; i < stride; ++i) {
      // Neighbours are one whole pixel apart, not one byte: in RGB the left neighbour of byte 3 is
      // byte 0. Those outside the image count as 0.
      const int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      const int b = up ? up[i] : 0;
      const int c = (up && i >= static_cast<size_t>(channels)) ? up[i - channels] : 0;
      int predictor = 0;
      switch (filter) {
        case 1: predictor = a; break;
        case 2: predictor = b; break;
        case 3: predictor = (a + b) / 2; break;
        case 4: predictor = paeth(a, b, c); break;
        default: break;
      }
      cur[i] = static_cast<std::uint8_t>(row[1 + i] + predictor);
    }
  }
  PixelImage out;
  out.width = width;
  out.height = height;
  // Prefilling with 255 makes RGB images opaque, as the loop below writes just the channels they
  // have.
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 255);
  for (size_t p = 0; p < static_cast<size_t>(width) * height; ++p) {
    for (int k = 0; k < 4; ++k) {
      if (channels == 1) out.rgba[p * 4 + k] = k < 3 ? pixels[p] : 255;
      else if (k < channels) out.rgba[p * 4 + k] = pixels[p * channels + k];
    }
  }
  return out;
}

// Read errors get the file's name here; decoding errors already carry it through shownName.
Result<PixelImage> readPng(const std::filesystem::path& file) {
  const Result<std::string> text = readRegularFile(file);
  if (!text) return fail(file.string() + ": " + text.error());
  const std::vector<std::uint8_t> bytes(text->begin(), text->end());
  return decodePng(bytes, file.string());
}

}  // namespace jr::desktop
