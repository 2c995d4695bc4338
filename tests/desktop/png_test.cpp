// The screenshot PNG codec: what it writes reads back bit for bit, it reads the other filter
// types and colour types, and damaged or unsupported files are refused with the fault named.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "desktop/png.h"

namespace jr::desktop {
namespace {

// Feeds the PNG decoder from two sources and compares the pixels or the fault text that comes
// back. Images from this generator go through the real encoder for the round trip, while
// hand-assembled files cover what a test must control byte by byte: filter types, colour types,
// bit depth and interlacing. The hand-made path builds filtered rows first, packs them with zlib
// and wraps them in chunks with correct checksums, so a refusal there comes from the feature under
// test and not from a broken container.
PixelImage pattern(int w, int h) {
  PixelImage img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint8_t* p = img.at(x, y);
      p[0] = static_cast<std::uint8_t>(x * 37 + y * 11);
      p[1] = static_cast<std::uint8_t>(x * 5 + y * 71);
      p[2] = static_cast<std::uint8_t>((x ^ y) * 13);
      p[3] = static_cast<std::uint8_t>(255 - x * 3);
    }
  }
  return img;
}

// PNG integers are big-endian, so the top byte goes out first: 13 becomes 0, 0, 0, 13.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length field counts the data alone, while the checksum covers the type and the data. That is
// why the start is noted after the length is written, and why 4 is added to the size. It is kept
// as an index because the inserts may reallocate the vector. The type must have at least four
// characters.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(data.size() + 4))));
}

// A PNG of `channels` 1, 3 or 4 whose rows are already filtered with `filters[y]` (raw bytes).
std::vector<std::uint8_t> handMade(int w, int h, int colourType, const std::vector<std::uint8_t>& filteredRows,
                                   int bitDepth = 8, int interlace = 0) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<std::uint8_t> ihdr;
  put32(ihdr, static_cast<std::uint32_t>(w));
  put32(ihdr, static_cast<std::uint32_t>(h));
  // The two fixed zeros are the compression and filter methods; the interlace flag is the last of
  // the 13 header bytes.
  ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bitDepth), static_cast<std::uint8_t>(colourType), 0, 0,
                           static_cast<std::uint8_t>(interlace)});
  chunk(out, "IHDR", ihdr);
  // compressBound gives the worst case; compress then overwrites size with the length really used,
  // and the buffer is cut to it so that no padding ends up in the IDAT chunk.
  uLongf size = compressBound(static_cast<uLong>(filteredRows.size()));
  std::vector<std::uint8_t> packed(size);
  compress(packed.data(), &size, filteredRows.data(), static_cast<uLong>(filteredRows.size()));
  packed.resize(size);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", {});
  return out;
}

TEST(Png, WhatIsWrittenReadsBackExactly) {
  // The sizes cover a single pixel, a single row, odd dimensions and a row wide enough for the
  // channel values to wrap past 255 many times.
  for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {64, 1}, {17, 33}, {1280, 4}}) {
    const PixelImage img = pattern(w, h);
    const Result<PixelImage> decoded = decodePng(encodePng(img), "x.png");
    ASSERT_TRUE(decoded) << decoded.error();
    const PixelImage& back = *decoded;
    EXPECT_EQ(back.width, w);
    EXPECT_EQ(back.height, h);
    EXPECT_EQ(back.rgba, img.rgba) << w << "x" << h;
  }
}

TEST(Png, ReadsEveryFilterTypeAndColourType) {
  // One grey pixel row of four pixels per filter type, values chosen so each predictor matters.
  const std::vector<std::uint8_t> row0{10, 20, 30, 40};
  const std::vector<std::uint8_t> row1{15, 25, 60, 5};
  // Row 0 is stored unfiltered and row 1 with the filter under test, since filters 2 to 4 need a
  // row above to predict from. Neighbours left of the first pixel count as 0.
  auto filtered = [&](int filter) {
    std::vector<std::uint8_t> raw{0};
    raw.insert(raw.end(), row0.begin(), row0.end());
    raw.push_back(static_cast<std::uint8_t>(filter));
    for (size_t i = 0; i < row1.size(); ++i) {
      const int a = i ? row1[i - 1] : 0, b = row0[i], c = i ? row0[i - 1] : 0;
      int pred = 0;
      if (filter == 1) pred = a;
      if (filter == 2) pred = b;
      if (filter == 3) pred = (a + b) / 2;
      if (filter == 4) {
        const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        // Ties go to a, then b, then c, the order the PNG format fixes; another order would give
        // bytes that a correct decoder undoes wrongly.
        pred = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
      }
      // The difference wraps modulo 256: with filter 1 the last pixel is 5 - 60 = -55, stored as
      // 201, and the decoder gets 5 back by adding 60.
      raw.push_back(static_cast<std::uint8_t>(row1[i] - pred));
    }
    return raw;
  };
  for (int filter = 0; filter <= 4; ++filter) {
    const Result<PixelImage> decoded = decodePng(handMade(4, 2, 0, filtered(filter)), "grey.png");
    ASSERT_TRUE(decoded) << decoded.error();
    const PixelImage& img = *decoded;
    for (int x = 0; x < 4; ++x) {
      // Grey is spread over the colour channels, and a file without alpha reads as opaque.
      EXPECT_EQ(img.at(x, 1)[0], row1[static_cast<size_t>(x)]) << "filter " << filter << " pixel " << x;
      EXPECT_EQ(img.at(x, 1)[2], row1[static_cast<size_t>(x)]);
      EXPECT_EQ(img.at(x, 1)[3], 255);
    }
  }
  // The leading 0 is the row's filter byte; the other three are the pixel.
  const Result<PixelImage> decoded = decodePng(handMade(1, 1, 2, {0, 200, 100, 50}), "rgb.png");
  ASSERT_TRUE(decoded) << decoded.error();
  const PixelImage& rgb = *decoded;
  EXPECT_EQ(std::vector<std::uint8_t>(rgb.rgba.begin(), rgb.rgba.end()), (std::vector<std::uint8_t>{200, 100, 50, 255}));
}

TEST(Png, DamagedAndUnsupportedFilesAreRefusedWithTheFault) {
  const std::vector<std::uint8_t> good = encodePng(pattern(4, 4));
  std::vector<std::uint8_t> badCrc = good;
  // Byte 20 is the first byte of the height: 8 of signature, 4 of length, 4 of type and 4 of width
  // come before it. The stored checksum is left as it was, so it no longer matches.
  badCrc[20] ^= 0x40;  // inside IHDR's data
  // The IHDR chunk takes 25 bytes after the signature and ends at byte 33, so a cut at 40 leaves 7
  // bytes, too few for the next chunk's length and type.
  std::vector<std::uint8_t> truncated(good.begin(), good.begin() + 40);
  std::vector<std::uint8_t> notPng = good;
  notPng[1] = 'J';
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* fault;
  };
  // In the last case a 2 x 2 grey image needs 6 bytes, a filter byte and two pixels per row, but
  // only 3 are packed.
  const Case cases[] = {
      {"signature", notPng, "bad signature"},
      {"checksum", badCrc, "IHDR chunk at byte 8 has a bad checksum"},
      {"truncated", truncated, "truncated at byte 33"},
      {"16 bits", handMade(1, 1, 0, {0, 0, 0}, 16), "bit depth 16 is not supported"},
      {"palette", handMade(1, 1, 3, {0, 0}), "colour type 3 is not supported"},
      {"interlaced", handMade(1, 1, 0, {0, 0}, 8, 1), "interlaced images are not supported"},
      {"bad filter", handMade(1, 1, 0, {7, 0}), "row 0 has unknown filter 7"},
      {"short data", handMade(2, 2, 0, {0, 1, 2}), "damaged image data"},
  };
  for (const Case& c : cases) {
    const Result<PixelImage> decoded = decodePng(c.bytes, "shot.png");
    ASSERT_FALSE(decoded) << c.what;
    EXPECT_NE(decoded.error().find("shot.png: "), std::string::npos) << decoded.error();
    EXPECT_NE(decoded.error().find(c.fault), std::string::npos) << c.what << ": " << decoded.error();
  }
}

TEST(Png, WritingToAFolderThatDoesNotExistSaysWhere) {
  const Result<> written = writePng("/nonexistent-folder/shot.png", pattern(2, 2));
  ASSERT_FALSE(written);
  // The whole message is compared, so it must name both the target file and the folder, and end
  // with the system's reason.
  EXPECT_EQ(written.error(),
            "/nonexistent-folder/shot.png: cannot make a temporary file in /nonexistent-folder (No such file or directory)");
}

}  // namespace
}  // namespace jr::desktop
