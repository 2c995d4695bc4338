#include "engine/json.h"

#include "engine/load_context.h"

namespace jr {

namespace {
// True for up to 8 elements with no array or object among them; strings, booleans and null qualify
// too. Longer arrays get one element per line.
bool scalarArray(const Json& j) {
  if (!j.is_array() || j.size() > 8) return false;
  for (const auto& e : j) {
    if (e.is_structured()) return false;
  }
  return true;
}

void write(const Json& j, std::string& out, int depth) {
  const std::string pad(static_cast<size_t>(depth) * 2, ' ');
  const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
  if (j.is_object() && !j.empty()) {
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      out += inner + Json(it.key()).dump() + ": ";
      write(it.value(), out, depth + 1);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "}";
  } else if (j.is_array() && !j.empty() && !scalarArray(j)) {
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out += inner;
      write(j[i], out, depth + 1);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += pad + "]";
  } else if (j.is_array()) {
    out += "[";
    for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
    out += "]";
  } else {
    out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}
/// "line L, column C" of a byte offset.
std::string lineColumn(std::string_view text, size_t offset) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}
// What the parser would not refuse, or would meet too deep for comfort: a NUL byte (it takes one
// as the end of the text and ignores the rest) and nesting beyond kMaxJsonDepth. Throws at the
// first such byte. Strings are skipped, so brackets inside them do not count.
void checkBytes(std::string_view text, const std::string& shownName) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\0') throw LoadError(shownName, lineColumn(text, i), "a NUL byte (JSON text holds none)");
    if (inString) {
      if (c == '\\') {
        if (i + 1 < text.size() && text[i + 1] != '\0') ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) {
        throw LoadError(shownName, lineColumn(text, i),
                        "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
}
}  // namespace

Json parseJsonText(std::string_view text, const std::string& shownName) {
  checkBytes(text, shownName);
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    std::string what = e.what();
    if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
    throw LoadError(shownName, lineColumn(text, e.byte > 0 ? e.byte - 1 : 0), what);
  } catch (const Json::out_of_range& e) {
    // A number beyond a double's range ("1e999"): the parser names the number, not its place.
    std::string what = e.what();
    if (auto pos = what.find("number overflow"); pos != std::string::npos) what = what.substr(pos);
    const auto quote = what.find('\'');
    const auto number = quote == std::string::npos ? std::string() : what.substr(quote + 1, what.size() - quote - 2);
    const auto at = number.empty() ? std::string_view::npos : text.find(number);
    throw LoadError(shownName, at == std::string_view::npos ? "" : lineColumn(text, at), what);
  }
}

std::string dumpForDesigners(const Json& j) {
  std::string out;
  write(j, out, 0);
  out += "\n";
  return out;
}

}  // namespace jr
