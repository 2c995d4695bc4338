/*
 * Sends each message out as a single line, to the sink if one is set and otherwise to standard
 * output, and offers `printable` for quoting outside text at a limited length. Control characters
 * become visible escapes, while captured messages stay unescaped.
 */
#include "engine/log.h"

#include <algorithm>
#include <cstdio>

#include "common/utf8.h"

namespace jr {

namespace {

constexpr const char* kHex = "0123456789ABCDEF";

// Bytes from 0x80 up do not count as control characters, so multi-byte UTF-8 passes through
// unchanged.
bool isControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

void appendHex(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

// Length of the well-formed, printable UTF-8 character at the start of `s`, or 0 when it is not
// one or is a control character.
std::size_t utf8Length(std::string_view s) {
  const std::size_t n = utf8CharLength(s);
  if (n != 1) return n;
  const auto c = static_cast<unsigned char>(s[0]);
  // Tab is refused here, unlike in `isControl`, so `printable` writes it as "\x09".
  return c < 0x20 || c == 0x7F ? 0 : 1;
}

}  // namespace

std::string oneLine(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 8);
  for (const char ch : message) {
    const auto c = static_cast<unsigned char>(ch);
    if (!isControl(c)) {
      out += ch;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      appendHex(out, c);
    }
  }
  return out;
}

std::string printable(std::string_view text, std::size_t max) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = utf8Length(text.substr(i));
    // An escape takes 4 bytes. Testing before appending keeps characters and escapes whole:
    // "abcdé" is 6 bytes, so with `max` 5 it gives "abcd... (6 bytes)". The size note is not
    // counted against `max`.
    if (out.size() + (n ? n : 4) > max) break;
    if (n) {
      out.append(text.substr(i, n));
      i += n;
    } else {
      appendHex(out, static_cast<unsigned char>(text[i++]));
    }
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void Log::write(std::string_view message) {
  if (capture_) lines_.emplace_back(message);
  const bool plain = std::none_of(message.begin(), message.end(), [](char c) { return isControl(static_cast<unsigned char>(c)); });
  // `line` may view this string, so it has to live until the output is done.
  const std::string escaped = plain ? std::string() : oneLine(message);
  const std::string_view line = plain ? message : std::string_view(escaped);
  if (sink_) {
    sink_(line);
    return;
  }
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

int Log::count(std::string_view line) const {
  // Compares against messages as they were passed to `write`, so a line break in `line` must be a
  // real one, not "\n" spelled out.
  return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace jr
