/*
 * Runs rsvg-convert through the shell and then reads the picture's size from the head of the PNG
 * it wrote. The tool is looked for first, so that its absence gets a message of its own; a refusal
 * carries the tool's error output, kept in a file beside the PNG.
 */
#include "support/svg_render.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace jr::test {

namespace {
// The path in single quotes for the shell.
std::string shellQuoted(const std::filesystem::path& p) {
  std::string out = "'";
  // A single quote inside the path closes the quoting, adds an escaped quote and opens it again:
  // a'b becomes 'a'\''b'.
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::uint32_t bigEndian(const unsigned char* b) {
  // PNG stores numbers with the highest byte first: 00 00 01 90 gives 256 + 144 = 400.
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}
}  // namespace

Result<PixelSize> renderSvg(const std::filesystem::path& svg, const std::filesystem::path& png) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) {
    return fail("rsvg-convert is missing: install librsvg2-bin (scripts/setup.sh does)");
  }
  const std::string command = "rsvg-convert " + shellQuoted(svg) + " -o " + shellQuoted(png) + " 2>" + shellQuoted(std::filesystem::path(png.string() + ".err"));
  if (std::system(command.c_str()) != 0) {
    std::ifstream err(png.string() + ".err");
    std::string why((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    return fail("rsvg-convert refused " + svg.string() + ": " + why);
  }
  // The PNG signature, then the IHDR chunk: length, type, width, height.
  std::ifstream in(png, std::ios::binary);
  // 8 bytes of signature, 4 of length and 4 of type put the width at offset 16 and the height at
  // 20, so 24 bytes are enough.
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') {
    return fail(png.string() + " is not a PNG");
  }
  return PixelSize{static_cast<int>(bigEndian(head + 16)), static_cast<int>(bigEndian(head + 20))};
}

}  // namespace jr::test
